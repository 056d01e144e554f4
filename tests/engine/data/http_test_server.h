#pragma once
// Starts tests/fixtures/http/server.py on 127.0.0.1 at a free port for the
// life of the object. The server ends when this object closes its standard
// input, so it never outlives the test, even when the test crashes.
//
//   TestHttpServer server;                        // serves tests/fixtures/http/www
//   TestHttpServer server(VEK_FIXTURES "/mine");  // another folder of files
//   server.Url("/plain.txt")                      // http://127.0.0.1:<port>/plain.txt

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

extern char** environ;

class TestHttpServer {
public:
    explicit TestHttpServer(std::string root = std::string(VEK_FIXTURES) + "/http/www") {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        const std::string script = std::string(VEK_FIXTURES) + "/http/server.py";
        // The system's interpreter starts in a tenth of the time a version
        // manager's shim takes; the script needs only the standard library.
        std::string a0 = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        std::string a1 = "-u", a2 = script;
        char* argv[] = {a0.data(), a1.data(), a2.data(), root.data(), nullptr};
        const int rc = posix_spawnp(&m_pid, a0.c_str(), &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        if (rc != 0) {
            close(out[0]);
            throw std::runtime_error("cannot start python3");
        }
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[64];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        if (line.rfind("PORT ", 0) != 0) throw std::runtime_error("test server did not start: " + line);
        m_port = std::stoi(line.substr(5));
    }

    ~TestHttpServer() {
        close(m_stdin);
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return m_port; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string Url(const std::string& path) const { return Base() + path; }

private:
    pid_t m_pid = 0;
    int m_stdin = -1;
    int m_port = 0;
};
