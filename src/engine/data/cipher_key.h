#pragma once
// The page key of an encrypted SQLite file, derived here instead of by the
// page cipher. The cipher library derives it with PBKDF2 over HMAC-SHA-1
// through OpenSSL's generic digest calls, which copy and clear a context at
// every step: some 80 ms of CPU for each of the two stores opened at every
// start. The same derivation with the key's inner and outer states hashed
// once and one compression per step takes a fifth of that. The file format
// and the number of rounds stay as they are.

#include <string>
#include <string_view>
#include <vector>

namespace vek {

// PBKDF2 (RFC 8018) with HMAC-SHA-1: `length` bytes of key from `password`
// and `salt` after `iterations` rounds (at least 1).
std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, unsigned iterations, size_t length);

// The raw key ("x'<64 hex digits>'", the form PRAGMA key takes) that the
// page cipher would derive from `passphrase` for the existing file `path`,
// from the salt at the start of the file. Empty when there is nothing to
// derive it from (no file yet, a file shorter than the salt) or when the
// cipher library in use derives keys in another way; the caller then gives
// the library the pass phrase itself.
std::string DerivedPageKey(const std::string& path, std::string_view passphrase);

// Starts deriving, on a worker thread, the key DerivedPageKey will want for
// the existing file `path`, so that a start can overlap it with other work;
// DerivedPageKey takes it (once) when the file still has the same salt.
// Does nothing when the file is not there yet.
void DerivePageKeyEarly(const std::string& path, std::string_view passphrase);
// The same for several files, their keys derived one after the other by one
// worker, in the order given.
void DerivePageKeysEarly(const std::vector<std::string>& paths, std::string_view passphrase);

// Waits for the keys started early and forgets those no opening took (a
// start that ended before its stores opened): a worker left running would
// still be using the crypto library while the process ends.
void DropEarlyPageKeys();

// The raw key and a new random salt ("x'<64 hex digits><32 hex digits>'")
// for a file about to be made: the page cipher writes the salt into the new
// file, which then opens with `passphrase` like any other. Empty when the
// cipher library in use derives keys in another way.
std::string NewPageKey(std::string_view passphrase);

}  // namespace vek
