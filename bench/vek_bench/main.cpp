// vek-bench COMMAND --option value ...
// A harness over the engine that runs the main road on files and prints its
// figures; "vek-bench help" lists the commands.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "bench_command.h"

namespace {

void Usage(std::FILE* out) {
    std::fprintf(out, "usage: vek-bench COMMAND [--option value ...]\n\ncommands:\n");
    for (const auto& c : vek::bench::Commands()) std::fprintf(out, "  %s %s\n", c.Name, c.Usage);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        Usage(stdout);
        return 0;
    }
    for (const auto& command : vek::bench::Commands()) {
        if (name != command.Name) continue;
        vek::bench::TArgs args;
        std::string error;
        if (!args.Parse(std::vector<std::string>(argv + 2, argv + argc), &error)) {
            std::fprintf(stderr, "vek-bench %s: %s\nusage: vek-bench %s %s\n", command.Name, error.c_str(),
                         command.Name, command.Usage);
            return 2;
        }
        try {
            return command.Run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vek-bench %s: %s\n", command.Name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "vek-bench: unknown command \"%s\"\n", name.c_str());
    Usage(stderr);
    return 2;
}
