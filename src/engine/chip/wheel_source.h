#pragma once
// Where the wheel modes find their tables. The program reads them from the
// configuration store (qv.cfg, logical file "matrix"); tests and tools can read
// the committed tables straight from a folder of text files.
//
// A table is addressed by section "S<k>" (numbers per bet) and key
// "C<n>S<p>E<q>" (picked numbers, and p and q of "中p保q"); its text is one row
// per line, each row the 1-based indexes of one bet as two-digit decimals
// without separators. The empty text means there is no such table.

#include <string>
#include <string_view>

namespace vek {

class TQvDB;

class IWheelTableSource {
public:
    virtual ~IWheelTableSource() = default;
    // The table's text; empty when there is none. Throws ConversionError when
    // a stored table cannot be decoded.
    virtual std::string ReadMatrix(std::string_view section, std::string_view key) = 0;
};

// Tables of the configuration store. The store must outlive this object.
class TQvWheelSource : public IWheelTableSource {
public:
    explicit TQvWheelSource(TQvDB& db) : m_db(db) {}
    std::string ReadMatrix(std::string_view section, std::string_view key) override;

private:
    TQvDB& m_db;
};

// Tables kept as <folder>/<section>/<key>.txt (the layout of resources/wheels).
// Only section and key names of the wheel form are looked up, so a name can
// never leave the folder.
class TFolderWheelSource : public IWheelTableSource {
public:
    explicit TFolderWheelSource(std::string folder) : m_folder(std::move(folder)) {}
    std::string ReadMatrix(std::string_view section, std::string_view key) override;

private:
    std::string m_folder;
};

}  // namespace vek
