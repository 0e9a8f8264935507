/*
 * Serves canned HTTP replies to the code under test from one background thread. The constructor
 * opens the port and starts the thread; tests fill the reply table with set(), hand url() to the
 * client and read hits() afterwards, with a mutex guarding both maps. Requests are handled one
 * after another, and the destructor joins the thread before it closes the sockets still open.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A tiny HTTP/1.0 server on 127.0.0.1 for the tests: answers GETs from a table of
// path -> (status, body); a path marked silent is accepted and never answered.
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool silent = false;
    };

    LocalHttpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port is zero, so the system picks a free port; getsockname() reads back which one.
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(listener_, 16);
        thread_ = std::thread([this] { run(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        // After the join no other thread uses held_ or the listener, so they need no lock.
        thread_.join();
        for (int fd : held_) close(fd);
        close(listener_);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void set(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }

private:
    void run() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The 20 ms timeout lets the loop look at stop_ again when nobody connects.
            if (poll(&p, 1, 20) <= 0) continue;
            int conn = accept(listener_, nullptr, nullptr);
            if (conn < 0) continue;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd c{conn, POLLIN, 0};
                if (poll(&c, 1, 1000) <= 0) break;
                ssize_t n = recv(conn, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, size_t(n));
            }
            size_t sp1 = request.find(' ');
            size_t sp2 = request.find(' ', sp1 + 1);
            // For "GET /a HTTP/1.0" sp1 is 3 and sp2 is 6, so substr(4, 2) gives "/a".
            std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
            Reply reply{404, "missing"};
            {
                std::lock_guard lock(mutex_);
                // Counted before the table is searched, so unknown and silent paths count too.
                ++hits_[path];
                if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
            }
            if (reply.silent) {
                // Kept open because closing it would end the client's wait early.
                held_.push_back(conn);
                continue;
            }
            std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                               std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
            std::string all = head + reply.body;
            size_t sent = 0;
            while (sent < all.size() && !stop_) {
                // send() may take only part of the data. MSG_NOSIGNAL turns a client that has gone
                // into an error return instead of a SIGPIPE, which would kill the test process.
                ssize_t n = send(conn, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
            close(conn);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
    std::vector<int> held_;
};
