#include "app/common/frm_base.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "engine/common/paths.h"

namespace vek {

namespace {

// Relative folders ("user\") are taken against the program folder, as the
// old program's working directory was; a Windows drive path is no folder here.
QString MapDialogFolder(const QString& dir) {
    if (dir.isEmpty()) return {};
    return QString::fromStdString(MapFilePath(dir.toStdString()));
}

const QLocale& ChineseLocale() {
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// Sizes as a Chinese desktop writes them.
QString SizeText(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return ChineseLocale().toString(value, 'f', value < 10 ? 1 : 0) + QLatin1Char(' ') +
           QLatin1String(units[unit]);
}

// The file list of Qt's file dialog with its size, type and date columns
// written in Chinese (columns 1, 2, 3 of QFileSystemModel).
class TChineseFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool dir = files->isDir(source);
        switch (index.column()) {
            case 1: return dir ? QString() : SizeText(files->size(source));
            case 2: {
                if (dir) return QStringLiteral("文件夹");
                const QString suffix = files->fileInfo(source).suffix();
                return suffix.isEmpty() ? QStringLiteral("文件") : suffix + QStringLiteral(" 文件");
            }
            default: {
                const QDateTime time = files->lastModified(source);
                return time.isValid() ? ChineseLocale().toString(time, QStringLiteral("yyyy/M/d H:mm")) : QString();
            }
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
                case 0: return QStringLiteral("名称");
                case 1: return QStringLiteral("大小");
                case 2: return QStringLiteral("类型");
                case 3: return QStringLiteral("修改日期");
                default: break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// Gives every file dialog its Chinese list as it is shown.
class TFileDialogWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) SpeakChinese(*dialog);
        return false;
    }
};

}  // namespace

void SpeakChinese(QFileDialog& dialog) {
    if (dynamic_cast<TChineseFileModel*>(dialog.proxyModel())) return;
    dialog.setProxyModel(new TChineseFileModel(&dialog));
}

void InstallChineseFileDialogs(QApplication& app) {
    static QPointer<TFileDialogWatcher> watcher;
    if (watcher) return;
    watcher = new TFileDialogWatcher(&app);
    app.installEventFilter(watcher);
}

QFont DefaultFormFont() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* name : {"Noto Sans CJK SC", "Noto Sans SC", "Noto Sans CJK"}) {
            for (const QString& f : families)
                if (f.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return f;
        }
        for (const QString& f : families)
            if (f.contains(QLatin1String("CJK"), Qt::CaseInsensitive)) return f;
        return QString();
    }();
    QFont font = QApplication::font();
    if (!family.isEmpty()) font.setFamily(family);
    font.setPointSize(9);
    return font;
}

void ApplyProgramFont(QApplication& app) { app.setFont(DefaultFormFont()); }

QStringList ConvertFileFilter(const QString& filter) {
    QStringList out;
    if (filter.isEmpty()) return out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    static const QRegularExpression trailingGroup(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        QString pattern = i + 1 < parts.size() ? parts[i + 1].trimmed() : QStringLiteral("*");
        QStringList patterns;
        for (QString p : pattern.split(QRegularExpression(QStringLiteral("[;, ]+")), Qt::SkipEmptyParts)) {
            // "*.*" meant every file on the old system, names without a point too.
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
            patterns << p;
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        desc.remove(trailingGroup);
        if (desc.isEmpty()) desc = patterns.join(QLatin1Char(' '));
        out << desc + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

TfrmBase::TfrmBase(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    setWindowTitle(QStringLiteral("frmBase"));
    setFont(DefaultFormFont());
}

void TfrmBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (isWindow()) FitIntoScreen(this);
}

void TfrmBase::FitIntoScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    // The frame the window manager adds; before it is known, room for a
    // usual one.
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0) frame = QSize(16, 40);
    const QSize room(free.width() - frame.width(), free.height() - frame.height());
    if (room.width() <= 0 || room.height() <= 0) return;
    const QSize max = window->maximumSize();
    window->setMaximumSize(max.boundedTo(room));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    // The client area within the free area less the frame's sides.
    const int side = frame.width() / 2, head = frame.height() - side;
    const QRect g = window->geometry();
    const int lowX = free.left() + side, highX = free.left() + free.width() - side - g.width();
    const int lowY = free.top() + head, highY = free.top() + free.height() - side - g.height();
    const int x = std::max(lowX, std::min(g.x(), highX));
    const int y = std::max(lowY, std::min(g.y(), highY));
    if (x != g.x() || y != g.y()) window->move(window->pos() + QPoint(x - g.x(), y - g.y()));
}

void TfrmBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_cancelButton && m_cancelButton->isEnabled() && m_cancelButton->isVisible())
            m_cancelButton->click();
        else if (!m_cancelButton && m_closeOnEscape)
            close();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::HelpContents)) {
        THelpFun::ShowWindowTopic(this);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TfraBase::TfraBase(QWidget* parent) : QFrame(parent) { setFont(DefaultFormFont()); }

TFileDialogs::TFileDialogs(QWidget* owner) : m_owner(owner) {}

QString TFileDialogs::RunOpen(const QStringList& filters, int* filterIndex) {
    QFileDialog d(m_owner);
    SpeakChinese(d);
    d.setObjectName(QStringLiteral("fdlgOpen"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilters(filters);
    if (!m_openDir.isEmpty()) d.setDirectory(m_openDir);
    const bool ok = d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty();
    m_openDir = d.directory().absolutePath();
    if (!ok) return {};
    if (filterIndex) {
        const qsizetype picked = filters.indexOf(d.selectedNameFilter());
        *filterIndex = picked < 0 ? 1 : static_cast<int>(picked) + 1;
    }
    return d.selectedFiles().constFirst();
}

QString TFileDialogs::SelectOpenFile(const QString& filter, const QString& initialDir) {
    if (const QString dir = MapDialogFolder(initialDir); !dir.isEmpty()) m_openDir = dir;
    return RunOpen(ConvertFileFilter(filter), nullptr);
}

QString TFileDialogs::SelectOpenFileEx(const QString& filter, int& filterIndex) {
    return RunOpen(ConvertFileFilter(filter), &filterIndex);
}

QString TFileDialogs::FilterExtension(const QString& nameFilter) {
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.([A-Za-z0-9_]+)\\)$"));
    const QRegularExpressionMatch m = single.match(nameFilter.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

QString TFileDialogs::CompleteSaveName(const QString& chosen, const QString& defaultExt) {
    QString ext = defaultExt;
    while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    // Only the name counts: the folder of the program lies under ~/.local.
    const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    if (!name.contains(QLatin1Char('.')) && !ext.isEmpty()) return chosen + QLatin1Char('.') + ext;
    return chosen;
}

QString TFileDialogs::SelectSaveFile(const QString& filter, const QString& initialDir, const QString& defaultName,
                                     const QString& defaultExt) {
    if (const QString dir = MapDialogFolder(initialDir); !dir.isEmpty()) m_saveDir = dir;
    QFileDialog d(m_owner);
    SpeakChinese(d);
    d.setObjectName(QStringLiteral("fdlgSave"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // The program asks its own question, below.
    d.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = ConvertFileFilter(filter);
    d.setNameFilters(filters);
    // The dialog starts on the kind the default extension names.
    for (const QString& f : filters)
        if (FilterExtension(f) == defaultExt) {
            d.selectNameFilter(f);
            break;
        }
    if (!m_saveDir.isEmpty()) d.setDirectory(m_saveDir);
    if (!defaultName.isEmpty()) d.selectFile(defaultName);
    const bool ok = d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty();
    m_saveDir = d.directory().absolutePath();
    if (!ok) return {};
    // A name typed without extension takes the extension of the kind picked
    // in the dialog, so the file is written in the form the dialog showed.
    const QString picked = FilterExtension(d.selectedNameFilter());
    const QString name = CompleteSaveName(d.selectedFiles().constFirst(), picked.isEmpty() ? defaultExt : picked);
    if (QFileInfo::exists(name)) {
        const auto answer = TShareFuncUi::AskQuestion(QStringLiteral("该文件已经存在,确实要覆盖吗？\n") + name,
                                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No, m_owner);
        if (answer != QMessageBox::Yes) return {};
    }
    return name;
}

TfrmFileBase::TfrmFileBase(QWidget* parent, Qt::WindowFlags flags)
    : TfrmBase(parent, flags), m_dialogs(std::make_unique<TFileDialogs>(this)) {}

TfrmFileBase::~TfrmFileBase() = default;

QString TfrmFileBase::SelectOpenFile(const QString& filter, const QString& initialDir) {
    return m_dialogs->SelectOpenFile(filter, initialDir);
}

QString TfrmFileBase::SelectOpenFileEx(const QString& filter, int& filterIndex) {
    return m_dialogs->SelectOpenFileEx(filter, filterIndex);
}

QString TfrmFileBase::SelectSaveFile(const QString& filter, const QString& initialDir, const QString& defaultName,
                                     const QString& defaultExt) {
    return m_dialogs->SelectSaveFile(filter, initialDir, defaultName, defaultExt);
}

}  // namespace vek
