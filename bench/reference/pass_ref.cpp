// An independent filter pass, written straight from the bet file format and
// the definitions of the common filter's indicators, sharing no code with
// the engine. The benchmarks time it beside `vek-bench filter` in the same
// run and compare its records with ours.
//
//   pass_ref --in FILE --kept FILE --removed FILE --rows "AC值:6-16;质号个数:2-4;…"
//            [--threads N] [--sync 1] [--make-all N K [--blue M]]
//   pass_ref --in FILE --kept FILE --removed FILE --plans "rows|rows|…" --tolerance MIN-MAX
//            [--threads N] [--sync 1]
//
// With --plans it is a batch run: each plan is a set of rows (a bet fails a
// plan when a row of it fails), every plan counts towards the tolerance, and
// a bet is removed when the plans it fails are fewer than MIN or more than
// MAX.
// The input is mapped; each thread judges its block into a verdict per
// record and counts its kept records; the counts' prefix sums give each
// thread the offsets its kept and removed records go to, which it copies
// into the two mapped outputs. Each output is written to a temporary file
// and renamed over its target; with --sync 1 both are synced to the disk
// first and the folder after the renames. Prints "before=N kept=K seconds=S".
//
// --make-all N K writes every bet of K from 1..N in ascending order (with
// --blue M each one followed by every second-zone number 1..M) to --in and
// exits: the input the benchmarks filter.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

enum Kind { kOdd, kSum, kPrime, kConsecutive, kAC, kMax, kMin };

struct Row {
    Kind kind;
    int lo, hi;
};

Kind KindOf(const std::string& name) {
    static const std::map<std::string, Kind> kinds = {{"奇号个数", kOdd},  {"号码和值", kSum}, {"质号个数", kPrime},
                                                       {"连号个数", kConsecutive}, {"AC值", kAC},
                                                       {"最大号码", kMax}, {"最小号码", kMin}};
    const auto it = kinds.find(name);
    if (it == kinds.end()) {
        std::fprintf(stderr, "unknown row %s\n", name.c_str());
        std::exit(2);
    }
    return it->second;
}

bool IsPrime(int n) {
    static const int primes[] = {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 57, 59};
    for (int p : primes)
        if (p == n) return true;
    return false;
}

int Value(Kind kind, const int* b, int k) {
    int v = 0;
    switch (kind) {
        case kOdd:
            for (int i = 0; i < k; ++i) v += b[i] % 2;
            break;
        case kSum:
            for (int i = 0; i < k; ++i) v += b[i];
            break;
        case kPrime:
            for (int i = 0; i < k; ++i) v += IsPrime(b[i]);
            break;
        case kConsecutive:
            for (int i = 1; i < k; ++i) v += b[i] - b[i - 1] == 1;
            break;
        case kAC: {
            bool seen[64] = {};
            int distinct = 0;
            for (int i = 0; i < k; ++i)
                for (int j = i + 1; j < k; ++j) {
                    const int d = std::abs(b[j] - b[i]);
                    if (!seen[d]) seen[d] = true, ++distinct;
                }
            v = distinct - (k - 1);
            break;
        }
        case kMax: v = k ? b[k - 1] : 0; break;
        case kMin: v = k ? b[0] : 60; break;
    }
    return v;
}

std::vector<Row> ParseRows(const std::string& text) {
    std::vector<Row> rows;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        at = end + 1;
        const size_t colon = item.find(':');
        const size_t dash = item.find('-', colon);
        if (colon == std::string::npos || dash == std::string::npos) continue;
        rows.push_back({KindOf(item.substr(0, colon)), std::atoi(item.c_str() + colon + 1), std::atoi(item.c_str() + dash + 1)});
    }
    return rows;
}

int32_t Le32(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<int32_t>(v);
}

void PutLe32(char* p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// The first zone's numbers of a record: two digits each, up to '+'.
int Numbers(const char* r, int size, int* out) {
    int k = 0;
    for (int i = 0; i + 1 < size && k < 60; ++i) {
        if (r[i] == '+') break;
        if (r[i] >= '0' && r[i] <= '9' && r[i + 1] >= '0' && r[i + 1] <= '9') {
            out[k++] = (r[i] - '0') * 10 + (r[i + 1] - '0');
            ++i;
        }
    }
    return k;
}

int MakeAll(const std::string& path, int n, int k, int blue) {
    std::string body;
    std::vector<int> c(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) c[static_cast<size_t>(i)] = i + 1;
    int size = 3 * k - 1 + (blue > 0 ? 5 : 0);
    int64_t count = 0;
    char buf[64];
    while (true) {
        std::string bet;
        for (int i = 0; i < k; ++i) {
            std::snprintf(buf, sizeof buf, i ? " %02d" : "%02d", c[static_cast<size_t>(i)]);
            bet += buf;
        }
        for (int b = 1; b <= std::max(blue, 1); ++b) {
            body += bet;
            if (blue > 0) {
                std::snprintf(buf, sizeof buf, " + %02d", b);
                body += buf;
            }
            ++count;
        }
        int i = k - 1;
        while (i >= 0 && c[static_cast<size_t>(i)] == n - k + 1 + i) --i;
        if (i < 0) break;
        ++c[static_cast<size_t>(i)];
        for (int j = i + 1; j < k; ++j) c[static_cast<size_t>(j)] = c[static_cast<size_t>(j - 1)] + 1;
    }
    char header[32] = {};
    PutLe32(header, static_cast<int32_t>(count));
    PutLe32(header + 4, static_cast<int32_t>(count));
    PutLe32(header + 8, size);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(header, 1, 32, f) != 32 || std::fwrite(body.data(), 1, body.size(), f) != body.size() ||
        std::fclose(f) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    std::printf("bets=%lld\n", static_cast<long long>(count));
    return 0;
}

void SyncOrExit(int fd, const std::string& path) {
    if (::fdatasync(fd) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

// A mapped output of `bytes` bytes under a temporary name, renamed at Close.
struct Output {
    std::string target, temp;
    int fd = -1;
    char* map = nullptr;
    size_t bytes = 0;
    Output(const std::string& path, size_t size) : target(path), temp(path + ".ref" + std::to_string(getpid())), bytes(size) {
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            std::perror(temp.c_str());
            std::exit(1);
        }
        map = static_cast<char*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        if (map == MAP_FAILED) {
            std::perror("mmap");
            std::exit(1);
        }
    }
    void Close() {
        if (map) ::munmap(map, bytes);
        if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
            std::perror(target.c_str());
            std::exit(1);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    if (args.count("--make-all")) {
        const int n = std::atoi(args["--make-all"].c_str());
        const int k = args.count("--k") ? std::atoi(args["--k"].c_str()) : 6;
        const int blue = args.count("--blue") ? std::atoi(args["--blue"].c_str()) : 0;
        return MakeAll(args["--in"], n, k, blue);
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::vector<Row>> plans;
    int tolMin = 0, tolMax = 0;
    if (args.count("--plans")) {
        const std::string all = args["--plans"];
        size_t at = 0;
        while (at <= all.size()) {
            size_t end = all.find('|', at);
            if (end == std::string::npos) end = all.size();
            plans.push_back(ParseRows(all.substr(at, end - at)));
            at = end + 1;
        }
        const std::string tol = args["--tolerance"];
        tolMin = std::atoi(tol.c_str());
        tolMax = std::atoi(tol.c_str() + tol.find('-') + 1);
    } else {
        plans.push_back(ParseRows(args["--rows"]));
    }
    const bool batch = args.count("--plans") != 0;
    const int threads = args.count("--threads") ? std::max(1, std::atoi(args["--threads"].c_str()))
                                                : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    const int fd = ::open(args["--in"].c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size < 32) {
        std::perror(args["--in"].c_str());
        return 1;
    }
    const size_t fileSize = static_cast<size_t>(st.st_size);
    const char* in = static_cast<const char*>(::mmap(nullptr, fileSize, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0));
    if (in == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    const int size = Le32(in + 8);
    const size_t n = static_cast<size_t>(Le32(in + 4));
    const char* records = in + 32;

    std::vector<uint8_t> keep(n);
    std::vector<size_t> kept(static_cast<size_t>(threads) + 1, 0);
    const size_t chunk = (n + static_cast<size_t>(threads) - 1) / static_cast<size_t>(threads);
    auto part = [&](int t, auto&& fn) {
        const size_t a = std::min(n, static_cast<size_t>(t) * chunk), b = std::min(n, a + chunk);
        fn(a, b);
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            part(t, [&](size_t a, size_t b) {
                int nums[64];
                size_t count = 0;
                for (size_t i = a; i < b; ++i) {
                    const int k = Numbers(records + i * static_cast<size_t>(size), size, nums);
                    int failed = 0;
                    for (const std::vector<Row>& rows : plans) {
                        for (const Row& r : rows) {
                            const int v = Value(r.kind, nums, k);
                            if (v < r.lo || v > r.hi) {
                                ++failed;
                                break;
                            }
                        }
                        if (!batch && failed) break;
                    }
                    const bool ok = batch ? failed >= tolMin && failed <= tolMax : failed == 0;
                    keep[i] = ok;
                    count += ok;
                }
                kept[static_cast<size_t>(t) + 1] = count;
            });
        });
    for (auto& th : pool) th.join();
    pool.clear();
    for (int t = 0; t < threads; ++t) kept[static_cast<size_t>(t) + 1] += kept[static_cast<size_t>(t)];
    const size_t keptAll = kept[static_cast<size_t>(threads)];

    const size_t rs = static_cast<size_t>(size);
    Output outKept(args["--kept"], 32 + keptAll * rs), outRemoved(args["--removed"], 32 + (n - keptAll) * rs);
    std::memcpy(outKept.map, in, 32);
    std::memcpy(outRemoved.map, in, 32);
    PutLe32(outKept.map, static_cast<int32_t>(keptAll));
    PutLe32(outKept.map + 4, static_cast<int32_t>(keptAll));
    PutLe32(outRemoved.map, static_cast<int32_t>(n - keptAll));
    PutLe32(outRemoved.map + 4, static_cast<int32_t>(n - keptAll));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            part(t, [&](size_t a, size_t b) {
                char* k = outKept.map + 32 + kept[static_cast<size_t>(t)] * rs;
                char* r = outRemoved.map + 32 + (a - kept[static_cast<size_t>(t)]) * rs;
                for (size_t i = a; i < b; ++i) {
                    char*& to = keep[i] ? k : r;
                    std::memcpy(to, records + i * rs, rs);
                    to += rs;
                }
            });
        });
    for (auto& th : pool) th.join();
    if (args.count("--sync") && args["--sync"] == "1") {
        // Durable outputs: each file's data synced (the two side by side),
        // both renamed, then the folder synced once.
        ::munmap(outKept.map, outKept.bytes);
        ::munmap(outRemoved.map, outRemoved.bytes);
        outKept.map = outRemoved.map = nullptr;
        std::thread other([&] { SyncOrExit(outRemoved.fd, outRemoved.temp); });
        SyncOrExit(outKept.fd, outKept.temp);
        other.join();
        outRemoved.Close();
        outKept.Close();
        const std::string& target = outKept.target;
        const size_t slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0) {
            std::perror(folder.c_str());
            return 1;
        }
        ::close(dir);
    } else {
        outKept.Close();
        outRemoved.Close();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("before=%zu kept=%zu seconds=%.4f\n", n, keptAll, seconds);
    return 0;
}
