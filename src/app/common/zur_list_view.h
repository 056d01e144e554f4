#pragma once
// A report-style list that sorts its rows when the user clicks a column
// header. Each column chooses how it sorts through its tag: 1 integer,
// 2 decimal number, anything else text (Chinese text in pinyin order).

#include <QIcon>
#include <QList>
#include <QTreeWidget>

namespace vek {

class TZurListView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(int UpIdx READ UpIdx WRITE SetUpIdx)
    Q_PROPERTY(int DownIdx READ DownIdx WRITE SetDownIdx)

public:
    // How clicking a header sorts; stNone makes the view ignore header clicks.
    enum TSortType { stNone, stData, stText, stBoth };
    enum TSortKind { skText = 0, skInteger = 1, skDecimal = 2 };

    explicit TZurListView(QWidget* parent = nullptr);

    // Header images: UpIdx and DownIdx index the view's image list and mark the
    // sorted column (0 and 1 after creation: an up and a down arrow).
    int UpIdx() const { return m_upIdx; }
    void SetUpIdx(int idx) { m_upIdx = idx; }
    int DownIdx() const { return m_downIdx; }
    void SetDownIdx(int idx) { m_downIdx = idx; }
    QList<QIcon> Images() const { return m_images; }
    void SetImages(const QList<QIcon>& images);

    TSortType SortType() const { return m_sortType; }
    void SetSortType(TSortType type) { m_sortType = type; }

    // A column's tag (its sort kind) and its header image (-1: none).
    void SetColumnTag(int column, int tag);
    int ColumnTag(int column) const;
    void SetColumnImage(int column, int imageIndex);
    int ColumnImage(int column) const;

    // A row's state index orders rows whose values are equal.
    static void SetStateIndex(QTreeWidgetItem* item, int stateIndex);
    static int StateIndex(const QTreeWidgetItem* item);

    // Draws thin lines between cells, like a report grid.
    void SetGridLines(bool on);
    bool GridLines() const { return m_gridLines; }

    // The header click: toggles or starts the order and sorts every row.
    void ColClick(int column);
    // Row order for the current sort column, kind and direction; 0 while no
    // column is sorted.
    int Compare(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2) const;

    int SortColumn() const { return m_sortColumn; }
    bool Ascending() const { return m_ascending; }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static QString CellText(const QTreeWidgetItem* item, int column);
    void SortRows();
    void ShowColumnImage(int column);

    int m_upIdx = 0;
    int m_downIdx = 1;
    QList<QIcon> m_images;
    TSortType m_sortType = stData;
    int m_sortColumn = -1;
    int m_lastColumn = -1;
    bool m_ascending = false;
    int m_sortKind = skText;
    bool m_gridLines = false;
};

}  // namespace vek
