#pragma once
// Stateless helper routines shared by every part. The message boxes, the
// numeric key filter and opening a URL are the program's half (app/common).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TShareFunc {
public:
    TShareFunc() = delete;

    // The program folder followed by FileName (see paths.h).
    static std::string GetExePath(std::string_view fileName = {});
    // The whole file as text: UTF-8 as it is, anything else (files of the old
    // program) decoded as GB18030. Throws FileError.
    static std::string ReadFileText(const std::string& fileName);
    // Replaces the file with exactly Text, atomically. Throws FileError.
    static bool WriteFileText(const std::string& fileName, std::string_view text);
    // Length in bytes; 0 when the file does not exist.
    static int64_t GetFileLength(const std::string& fileName);
    // Deletes every regular file of Dir whose name matches Mask ("~*.*", "*.tmp"),
    // without changing the working directory. Files that cannot be deleted
    // stay. Returns the number deleted.
    static int DeleteFilesInDir(const std::string& dir, const std::string& mask);

    static int MaxOf(const std::vector<int>& values, int def);
    static int MinOf(const std::vector<int>& values, int def);
    // 1-based position of the first ch in s, 0 when absent.
    static int CharPos(char ch, std::string_view s);
    // Binary search in a sorted list, ordinal and case-sensitive.
    static bool FindSorted(const std::vector<std::string>& list, std::string_view s);
    // C(N - Fixed, K - Fixed): the K-number bets from N numbers with Fixed of
    // them in every bet. Saturates at INT64_MAX instead of overflowing; 0 for
    // impossible arguments.
    static int64_t CombinationCount(int n, int k, int fixed = 0);
    static void SwapStrings(std::string& a, std::string& b) { a.swap(b); }
    // Letters and digits kept, a blank becomes "+", every other byte "%XX".
    // The maker's web service reads GBK, so a text is encoded as its GBK
    // bytes (a Chinese character gives two groups); bytes that are not UTF-8
    // are taken as already encoded.
    static std::string UrlEncode(std::string_view s);
    static std::string ReplaceChar(std::string_view s, char from, char to);
    // The text before the first marker; all of s when it does not occur.
    static std::string TextBefore(std::string_view s, std::string_view marker);
    // The text after the first marker; empty when it does not occur.
    static std::string TextAfter(std::string_view s, std::string_view marker);

    // True when some network interface other than loopback is up and has an
    // address: the old system's "is there a connection" answer, which did not
    // test the internet itself either.
    static bool HasNetworkConnection();
};

// Wildcard match of a file name: "*" any run, "?" one character; "*.*"
// matches names without a point too, as the old shell did. Letters match
// either case, as file names did there.
bool MatchMask(std::string_view mask, std::string_view name);

}  // namespace vek
