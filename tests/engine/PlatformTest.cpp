/*
 * Runs the desktop platform layer against its real surroundings: child processes, environment
 * variables, the C time zone state, loopback sockets and libcurl. Most tests walk a table of cases
 * and stream the case into the failure text, so a failing row can be told from its neighbours.
 * ScopedEnv changes environment variables around one case, and OneShotServer gives each HTTP case
 * a peer of its own on a thread. The URL tests swap the program launcher for a lambda, so no
 * browser opens. The libcurl loading test needs a fresh process, because a library opened by an
 * earlier test would spoil its answer.
 */
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/AsyncHttpClient.h"
#include "platform/CurlHttpClient.h"
#include "platform/CurlLibrary.h"
#include "platform/DesktopAppServices.h"
#include "platform/LocalClock.h"
#include "platform/TestAppServices.h"

using namespace qf;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value means the variable is to be missing during the scope, which is not the same as
    // being set to an empty string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The text is copied before setenv runs, because the pointer from getenv may go stale once
        // the variable changes.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
        // The C library caches the zone, so a new TZ value takes effect reliably only after tzset.
        // For other variables the call changes nothing.
        tzset();
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
        tzset();
    }

private:
    // Only the pointer is kept, so the name must outlive the scope. The callers here pass string
    // literals.
    const char* name_;
    // Empty when the variable did not exist before. A variable that existed with an empty value
    // holds an empty string here and is set again, not removed.
    std::optional<std::string> old_;
};

// ---------------------------------------------------------------- URLs

struct UrlCase {
    std::string url;
    // Expected result of openUrl, and also whether the launcher may be called at all.
    bool handedOn;
};

// Accepted addresses need http or https in any letter case, two slashes and a host. A space,
// control character, NUL or DEL anywhere refuses the whole address; nothing is trimmed or escaped.
TEST(PlatformTest, OnlyHttpAndHttpsAddressesReachTheSystemOpener) {
    // The row with an embedded NUL passes its length, 10, by hand: eight characters, the NUL and
    // the y. Built from the plain literal, the string would end at the NUL and turn into an
    // acceptable address.
    const UrlCase cases[] = {
        {"https://store.example/details?id=com.Velmora.Quillfarrow", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Path", true},
        {"hTtP://a", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {" http://x", false},
        {"http://x y", false},
        {"http://x\n--help", false},
        {std::string("http://x\0y", 10), false},
        {"http://x\ty", false},
        {"http://x\x7f", false},
        {"httpx://a", false},
        {"http:/a", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"ftp://example.com", false},
        {"mailto:a@example.com", false},
        {"-http://x", false},
    };
    for (const auto& c : cases) {
        DesktopAppServices desktop("/tmp/qf-unused");
        std::vector<std::vector<std::string>> launched;
        // Stands in for starting a process: it records the argument list and reports success, so
        // the result of openUrl depends on the address check alone.
        desktop.setLauncher([&](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        EXPECT_EQ(desktop.openUrl(c.url), c.handedOn) << '"' << c.url << '"';
        if (c.handedOn) {
            // ASSERT rather than EXPECT, since the next line indexes the first launch.
            ASSERT_EQ(launched.size(), 1u) << c.url;
            // The address must arrive as one argument of its own, unchanged down to its letter
            // case.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
        }
    }
}

// The address is a good one, so the false result can only come from the launcher.
TEST(PlatformTest, OpenUrlReportsWhetherTheOpenerStarted) {
    DesktopAppServices desktop("/tmp/qf-unused");
    desktop.setLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(desktop.openUrl("https://example.com"));
}

// A fork that succeeds is not enough for true: a program that cannot be executed must be reported
// back to the caller. An empty argument list names no program and fails as well.
TEST(PlatformTest, DetachedSpawnTellsARunningProgramFromAMissingOne) {
    EXPECT_TRUE(DesktopAppServices::spawnDetached({"true"}));
    EXPECT_FALSE(DesktopAppServices::spawnDetached({"/nonexistent/qf-no-such-program"}));
    EXPECT_FALSE(DesktopAppServices::spawnDetached({}));
}

// ---------------------------------------------------------------- clock

struct TickCase {
    // Calendar values as people write them; the loop shifts them to the offsets std::tm uses.
    int year, month, day, hour, minute, second;
    // Ticks past the whole second, from 0 to 9999999. In the 2024 row 7890000 stands for 0.789
    // seconds.
    int64_t subSecond;
    int64_t ticks;
};

// Reference values: tick counts of well-known dates on the 0001-01-01 epoch.
TEST(PlatformTest, LocalTimeAndTicksConvertBothWays) {
    // The first and last rows are the ends of the range, and 2024 adds a leap day. A day has
    // 864000000000 ticks, so the 1970 row is 719162 whole days after the epoch.
    const TickCase cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        {1, 1, 2, 0, 0, 0, 0, kTicksPerDay},
        {1970, 1, 1, 0, 0, 0, 0, 621355968000000000},
        {2000, 1, 1, 0, 0, 0, 0, 630822816000000000},
        {2024, 2, 29, 12, 34, 56, 7890000, 638448068967890000},
        {9999, 12, 31, 23, 59, 59, 9999999, 3155378975999999999},
    };
    for (const auto& c : cases) {
        // tm_year counts from 1900 and tm_mon from 0, so the row for year 1, January becomes -1899
        // and 0.
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(ticksFromLocalTime(t, c.subSecond), c.ticks) << c.year << "-" << c.month << "-" << c.day;

        // Starts at a value no conversion gives, so a zero afterwards proves that the function
        // wrote it.
        int64_t sub = -1;
        std::tm back = localTimeFromTicks(c.ticks, &sub);
        EXPECT_EQ(back.tm_year, t.tm_year);
        EXPECT_EQ(back.tm_mon, t.tm_mon);
        EXPECT_EQ(back.tm_mday, t.tm_mday);
        EXPECT_EQ(back.tm_hour, t.tm_hour);
        EXPECT_EQ(back.tm_min, t.tm_min);
        EXPECT_EQ(back.tm_sec, t.tm_sec);
        EXPECT_EQ(sub, c.subSecond);
    }
}

// Ticks count local wall time, not UTC, so one instant has different tick counts in different
// zones. POSIX zone strings have the opposite sign to the usual one: JST-9 is nine hours ahead of
// UTC, which adds 324000000000 ticks.
TEST(PlatformTest, TicksFollowTheLocalTimeZone) {
    const auto epoch = std::chrono::system_clock::from_time_t(0);
    const int64_t epochTicks = 621355968000000000;
    const int64_t hour = kTicksPerSecond * 3600;
    struct ZoneCase {
        const char* tz;
        int64_t offset;
    };
    // None of these zones has daylight saving rules, so the offset is the same at the epoch and
    // thirty years later, and no local hour occurs twice.
    for (auto [tz, offset] : {ZoneCase{"UTC0", 0}, ZoneCase{"JST-9", 9 * hour}, ZoneCase{"EST5", -5 * hour}}) {
        ScopedEnv zone("TZ", tz);
        EXPECT_EQ(ticksFromTimePoint(epoch), epochTicks + offset) << tz;
        EXPECT_EQ(timePointFromTicks(epochTicks + offset), epoch) << tz;
        // The fraction is a whole number of microseconds, and one microsecond is ten ticks, so the
        // round trip can be exact. A finer fraction could be lost in the ticks.
        auto later = epoch + std::chrono::hours(24 * 365 * 30) + std::chrono::microseconds(123456);
        EXPECT_EQ(timePointFromTicks(ticksFromTimePoint(later)), later) << tz;
    }
}

// ---------------------------------------------------------------- data directory

TEST(PlatformTest, DataDirectoryFollowsXdgRules) {
    // A null xdg or home leaves that variable unset; a null overrideDir means that none was given.
    struct Case {
        const char* xdg;
        const char* home;
        const char* overrideDir;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts; unset, empty and relative values fall back to the
    // folder under HOME. The override wins over both and is used as it stands, with no quillfarrow
    // folder added.
    const Case cases[] = {
        {"/srv/data", "/home/rider", nullptr, "/srv/data/quillfarrow"},
        {nullptr, "/home/rider", nullptr, "/home/rider/.local/share/quillfarrow"},
        {"", "/home/rider", nullptr, "/home/rider/.local/share/quillfarrow"},
        {"relative/dir", "/home/rider", nullptr, "/home/rider/.local/share/quillfarrow"},
        {"/srv/data", "/home/rider", "/opt/profile", "/opt/profile"},
    };
    for (const auto& c : cases) {
        // Both guards come before the services object, so it meets the values of the case whether
        // it reads the environment when built or when asked.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        DesktopAppServices desktop(c.overrideDir ? std::filesystem::path(c.overrideDir) : std::filesystem::path());
        EXPECT_EQ(desktop.dataDirectory(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

// ---------------------------------------------------------------- device

TEST(PlatformTest, DefaultRouteMeansReachable) {
    // The inputs have the layout of the Linux route tables /proc/net/route and
    // /proc/net/ipv6_route, passed as text so that the result does not depend on the machine's own
    // network.
    const std::string v4Header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // Destination and mask are both zero, which marks the default route. Flags 0003 are the up
    // bit, 1, plus the gateway bit, 2.
    const std::string v4Default = v4Header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    // This route is up, but it covers only the local subnet, so it does not count as a way out.
    const std::string v4SubnetOnly = v4Header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // Same default route with flags 0002: the gateway bit is there, the up bit is not.
    const std::string v4DefaultDown = v4Header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string v6Default =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
    // An all-zero destination on the loopback device that rejects traffic: flags 00200200 contain
    // the reject bit 0200 and lack the up bit. Looking at the destination alone would report a
    // machine without a network as reachable.
    const std::string v6LoopbackReject =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
    struct Case {
        std::string v4, v6;
        bool reachable;
    };
    // A usable default route in either family is enough, and two empty tables mean unreachable.
    const Case cases[] = {
        {v4Default, "", true},
        {v4SubnetOnly, "", false},
        {v4DefaultDown, "", false},
        {v4SubnetOnly, v6Default, true},
        {v4SubnetOnly, v6LoopbackReject, false},
        {"", "", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(DesktopAppServices::hasDefaultRoute(cases[i].v4, cases[i].v6), cases[i].reachable) << "case " << i;
}

// The tiers run from 0 to 3. A value outside goes to the nearest end, so 4 is kept as 3 and -1 as
// 0.
TEST(PlatformTest, QualityLevelIsClampedToTheFourTiers) {
    TestAppServices device;
    for (auto [asked, kept] : {std::pair{2, 2}, {3, 3}, {4, 3}, {-1, 0}, {0, 0}}) {
        device.setQualityLevel(asked);
        EXPECT_EQ(device.qualityLevel(), kept) << asked;
    }
}

TEST(PlatformTest, DesktopQuitStopsTheRunningEngine) {
    DesktopAppServices desktop("/tmp/qf-unused");
    desktop.quit();  // no engine: nothing to stop, nothing breaks
    // Constructing an Engine is enough to make it the one that quit reaches; nothing connects the
    // two objects here.
    Engine engine;
    EXPECT_FALSE(engine.quitRequested());
    desktop.quit();
    EXPECT_TRUE(engine.quitRequested());
}

// With nothing set, current() hands out a TestAppServices. The last check compares addresses:
// clearing the setting must bring back the same fallback object, not a new one.
TEST(PlatformTest, CurrentServicesFallBackToTheTestBackend) {
    AppServices::setCurrent(nullptr);
    auto* fallback = dynamic_cast<TestAppServices*>(&AppServices::current());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->applicationIdentifier(), "com.Velmora.Quillfarrow");
    DesktopAppServices desktop("/tmp/qf-unused");
    AppServices::setCurrent(&desktop);
    EXPECT_EQ(&AppServices::current(), &desktop);
    // current() returned the address of the local object, so the setting is cleared before that
    // object goes out of scope.
    AppServices::setCurrent(nullptr);
    EXPECT_EQ(&AppServices::current(), fallback);
}

// ---------------------------------------------------------------- HTTP

// Serves one connection on a loopback port with a canned reply (or none).
class OneShotServer {
public:
    // The port stays zero in the address, so the kernel picks a free one and getsockname reads it
    // back. Listening starts before the thread does: a client that connects at once waits in the
    // backlog even if serve has not reached accept.
    explicit OneShotServer(std::optional<std::string> reply) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(listener_, 1);
        thread_ = std::thread([this, reply = std::move(reply)] { serve(reply); });
    }
    ~OneShotServer() {
        // The thread still uses the listener, so it must end before the socket is closed.
        thread_.join();
        close(listener_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve(const std::optional<std::string>& reply) {
        pollfd p{listener_, POLLIN, 0};
        // The limit lets the destructor's join return even when no client ever connects.
        if (poll(&p, 1, 5000) != 1) return;
        int conn = accept(listener_, nullptr, nullptr);
        std::string request;
        char buf[4096];
        // The blank line ends the request, and searching the collected text finds it even when it
        // is split over two reads. Closing with unread input could reset the connection and lose
        // the reply.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(conn, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        if (reply) {
            // A client that gives up on a large body closes early. Without MSG_NOSIGNAL the write
            // could then raise SIGPIPE and end the whole test program.
            send(conn, reply->data(), reply->size(), MSG_NOSIGNAL);
        } else {
            pollfd c{conn, POLLIN, 0};  // stay silent until the client gives up
            poll(&c, 1, 5000);
        }
        close(conn);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A reply over the limit keeps its status, 200, but yields no partial body and counts as not
// completed. A 404 is a completed transfer, though ok() is false for it.
TEST(PlatformTest, HttpGetReturnsStatusAndBodyWithinTheLimits) {
    const std::string big(5000, 'x');
    struct Case {
        const char* name;
        std::optional<std::string> reply;
        bool completed;
        long status;
        std::string body;
    };
    // The streamed reply declares no length, so the 1000 byte limit can only be noticed while the
    // data arrives. The silent server sends no status line, which leaves the status at 0.
    const Case cases[] = {
        {"ok", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello", true, 200, "hello"},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\nConnection: close\r\n\r\nno", true, 404, "no"},
        {"declared too large", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + big,
         false, 200, ""},
        {"streamed too large", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big, false, 200, ""},
        {"silent server", std::nullopt, false, 0, ""},
    };
    HttpRequestOptions options;
    options.maxBytes = 1000;
    options.totalTimeoutMs = 400;
    for (const auto& c : cases) {
        // Each server answers a single connection, so every case needs a new one.
        OneShotServer server(c.reply);
        auto start = std::chrono::steady_clock::now();
        HttpResponse r = CurlHttpClient().get(server.url("/ad/1.json"), options);
        // Three seconds lies between the client's limit of 400 ms and the five seconds the silent
        // server waits, so a client that ignored its timeout would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.name;
        EXPECT_EQ(r.completed, c.completed) << c.name << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        EXPECT_EQ(r.error.empty(), c.completed) << c.name;
        EXPECT_EQ(r.ok(), c.completed && c.status == 200) << c.name;
    }
}

// libcurl can be built with support for these schemes, so the client itself has to refuse them,
// with an error text and no body.
TEST(PlatformTest, HttpGetRefusesOtherSchemes) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        HttpResponse r = CurlHttpClient().get(url);
        EXPECT_FALSE(r.completed) << url;
        EXPECT_TRUE(r.body.empty()) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
}

// RTLD_NOLOAD gives a handle only if the library is already in the process and never loads it. A
// handle obtained this way still adds a reference, which dlclose gives back.
bool libcurlLoaded() {
    void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// A run that fetches nothing never loads libcurl: the first transfer opens it.
TEST(PlatformTest, LibcurlIsOpenedByTheFirstTransferOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, in which nothing was fetched yet
    // The child prints its three observations, and the parent matches them in its stderr. The
    // transfer goes to a port where no server is expected; the pattern requires an error text, yet
    // the library must be loaded by then. _Exit leaves without running exit handlers.
    EXPECT_EXIT(
        {
            const bool atStart = libcurlLoaded();
            AsyncHttpClient client;
            const bool withAClient = libcurlLoaded();
            HttpResponse r = CurlHttpClient().get("http://127.0.0.1:1/");
            std::fprintf(stderr, "at start %d, with a client %d, after a transfer %d (%s)\n", atStart, withAClient,
                         libcurlLoaded(), r.error.c_str());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "at start 0, with a client 0, after a transfer 1 \\(.+\\)");
}

// A failed load must leave the function pointers null and name the library in the error. The same
// Api object is then filled by a second load, so one failure does not spoil it.
TEST(PlatformTest, AMissingLibcurlIsToldByName) {
    curl::Api api;
    std::string error;
    EXPECT_FALSE(curl::load("libqf-no-such-curl.so.4", api, error));
    EXPECT_NE(error.find("libqf-no-such-curl.so.4"), std::string::npos) << error;
    EXPECT_EQ(api.easy_init, nullptr);
    EXPECT_TRUE(curl::load("libcurl.so.4", api, error)) << error;
    EXPECT_NE(api.multi_cleanup, nullptr);
}

}  // namespace
