#pragma once
// Encrypted key/value stores that look like ini files. One SQLCipher database
// (table "Ini") holds several logical ini files; values are UTF-8 text, binary
// values (pictures, compressed wheel tables) are kept as base64 text.
//
// Both stores (the configuration store qv.cfg and the user store "user") are
// keyed by one password derived from the installation's pass phrase; the pass
// phrase is read from the installation settings beside the resources and is
// never compiled in, logged or shown.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class SqliteDb;

// ---- the store password --------------------------------------------------

// The installation settings file in the resource folder that holds the pass
// phrase (section "Stores", key "PassPhrase").
inline constexpr const char* kInstallSettingsFile = "install.ini";

// A value of an installation settings file (ini form: "[Section]" lines and
// "Key=Value" lines; ";" and "#" start comments). False when the file, the
// section or a non-empty value is missing.
bool ReadInstallSetting(const std::string& settingsFile, std::string_view section, std::string_view key,
                        std::string& value);
// The pass phrase of an installation settings file. Throws VekError when the
// file or the value is missing (the message never holds the value).
std::string ReadStorePassPhrase(const std::string& settingsFile);
// The store password: SHA-1 of the pass phrase as lower-case hexadecimal, its
// first 30 characters.
std::string DeriveStorePassword(std::string_view passPhrase);
// The password of this installation (ProgramFolder::ResourceDir()/install.ini).
std::string StorePassword();

// ---- the database --------------------------------------------------------

class TDBIniFile;

// One encrypted store file. Every call is serialised by one lock per object,
// so the advertisement thread and the main thread may use one store at once.
class TDbIni {
public:
    // Opens the file (created when missing) with `password` and creates the
    // table and its unique index "key" when missing. Throws VekError with a
    // clear message when the file cannot be opened with that password.
    TDbIni(const std::string& fileName, const std::string& password);
    ~TDbIni();
    TDbIni(const TDbIni&) = delete;
    TDbIni& operator=(const TDbIni&) = delete;

    // A logical ini file named after the file-name part of `name` (a folder
    // part is dropped), bound to this database. The caller owns it; it must
    // not outlive the database.
    std::unique_ptr<TDBIniFile> OpenIniFile(std::string_view name);

    const std::string& FileName() const { return m_fileName; }

    // Runs `work` inside one transaction under the store's lock: writes made
    // by it reach the file together or not at all (the packer writes
    // thousands of values this way). Rethrows what `work` throws.
    template <class F>
    void Batch(F&& work);

    // For the ini files of this database.
    std::recursive_mutex& Lock() { return m_lock; }
    SqliteDb& Db() { return *m_db; }

private:
    void BeginBatch();
    void CommitBatch();
    void RollbackBatch();

    std::string m_fileName;
    std::unique_ptr<SqliteDb> m_db;
    std::recursive_mutex m_lock;
};

template <class F>
void TDbIni::Batch(F&& work) {
    std::lock_guard lock(m_lock);
    BeginBatch();
    try {
        work();
    } catch (...) {
        RollbackBatch();
        throw;
    }
    CommitBatch();
}

// One logical ini file inside a TDbIni. Names, sections and keys compare
// without regard to ASCII case, as in ini files. Database failures throw
// VekError.
class TDBIniFile {
public:
    TDBIniFile(TDbIni& db, std::string name);
    TDBIniFile(const TDBIniFile&) = delete;
    TDBIniFile& operator=(const TDBIniFile&) = delete;

    const std::string& FileName() const { return m_name; }
    TDbIni& Database() { return m_db; }

    // The value of (this file, section, ident); `def` when there is none.
    std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
    // Adds the row, or updates its value when it differs; an equal value
    // leaves the row untouched. Written at once.
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    // Appends the key of every row of the section, in insertion order.
    void ReadSection(std::string_view section, std::vector<std::string>& strings) const;
    // Appends each distinct section of this file, in insertion order.
    void ReadSections(std::vector<std::string>& strings) const;
    // Appends "key=value" for every row of the section, in insertion order.
    void ReadSectionValues(std::string_view section, std::vector<std::string>& strings) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);
    // Every write reaches the database at once: nothing to do.
    void UpdateFile() {}

    // The typed reads and writes of an ini file, over ReadString/WriteString.
    int ReadInteger(std::string_view section, std::string_view ident, int def) const;
    void WriteInteger(std::string_view section, std::string_view ident, int value);
    bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
    void WriteBool(std::string_view section, std::string_view ident, bool value);
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view ident) const;

private:
    TDbIni& m_db;
    std::string m_name;
};

// ---- encoded values --------------------------------------------------------

// Base64 (MIME: characters outside the alphabet, line breaks among them, are
// skipped). Throws ConversionError when the text cannot be base64.
std::string DecodeBase64(std::string_view text);
// Base64 with CR LF after every `lineLength` characters (0: one line).
std::string EncodeBase64(std::string_view bytes, int lineLength = 76);

// Inflates zlib data (RFC 1950, with header). Throws ConversionError on data
// that does not inflate or inflates past `maxBytes`.
std::string InflateToText(std::string_view zlibData, size_t maxBytes = 64u << 20);
// zlib-compresses (RFC 1950) at the best ratio.
std::string DeflateText(std::string_view text);

// The value of the key (`def` when missing); a non-empty value is base64-
// decoded and inflated into the result, an empty one gives the empty text.
// Data that does not decode or inflate throws ConversionError.
std::string ReadCompressedValue(const TDBIniFile& ini, std::string_view section, std::string_view ident,
                                std::string_view def = {});
// The inverse: deflates, base64-encodes and writes the text.
void WriteCompressedValue(TDBIniFile& ini, std::string_view section, std::string_view ident,
                          std::string_view text);

// Whether the bytes carry the markers of a whole JPEG picture (start-of-image
// at the front, end-of-image after it). Decoding is the program's business.
bool IsJpegData(std::string_view bytes);

// Stores a JPEG picture as base64 (CR LF every 76 characters). Bytes that are
// not a JPEG picture store nothing; returns whether the picture was stored.
bool WritePicture(TDBIniFile& ini, std::string_view section, std::string_view ident, std::string_view jpeg);
// The stored bytes of a JPEG picture. False when the value is empty, not
// base64 or not a JPEG picture.
bool ReadPictureData(const TDBIniFile& ini, std::string_view section, std::string_view ident,
                     std::string& jpeg);

}  // namespace vek
