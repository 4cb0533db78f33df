// TcpClient against real sockets on 127.0.0.1: the server side, exact-length
// and paced transfers, connect time-outs, and the SOCKS handshakes against a
// small server in the test and against microsocks.
#include "net/TcpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Declared so posix_spawnp below can hand microsocks this process's current environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Uses the steady clock, so the timing checks below cannot be thrown off by changes to the wall
// clock.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void PointUpdateHostAt(uint16_t port)
{
    setenv("QUILLEX_UPDATE_HOST", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
}

// A listening TcpClient on 127.0.0.1 at a free port.
struct Listener {
    TcpClient server;
    uint16_t port = 0;
    Listener()
    {
        EXPECT_EQ(server.Create(), 1);
        // Port 0 lets the kernel pick a free port, and LocalPort reads back the one it chose.
        EXPECT_EQ(server.Bind(0, "127.0.0.1"), 1);
        EXPECT_EQ(server.Listen(), 1);
        port = server.LocalPort();
    }
};

// Reads exactly n bytes from a raw descriptor (test side).
Bytes ReadExactly(int fd, size_t n)
{
    // The result is allocated at full size and shrunk to what arrived.
    Bytes out(n);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
        // Stops on end of stream (0) or error (<0) instead of looping for ever. A short read then
        // shows up as a smaller vector that fails the caller's comparison.
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    out.resize(got);
    return out;
}

// Reads until the count-th zero byte (SOCKS4 requests end in one or two).
Bytes ReadThroughZeros(int fd, int count)
{
    Bytes out;
    uint8_t byte = 0;
    while (count > 0 && ::recv(fd, &byte, 1, 0) == 1) {
        out.push_back(byte);
        if (out.size() > 8 && byte == 0)
            --count;
    }
    return out;
}

void SendPieces(int fd, const std::vector<Bytes>& pieces)
{
    for (const Bytes& piece : pieces) {
        // MSG_NOSIGNAL stops a peer that has already closed from raising SIGPIPE in the test
        // process. An ASSERT failure here returns only from this helper.
        ASSERT_EQ(::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL), static_cast<ssize_t>(piece.size()));
        // The 50 ms pause lets each piece arrive on its own, so the client has to join a reply
        // that comes across several reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Connects a client through ConnectToUpdateHost to the listener and accepts
// the other end.
struct Pair {
    // Declared before client so the port is known when the constructor aims the client at it.
    Listener listener;
    TcpClient client;
    std::unique_ptr<TcpClient> peer;
    Pair()
    {
        PointUpdateHostAt(listener.port);
        EXPECT_EQ(client.Create(), 1);
        EXPECT_EQ(client.ConnectToUpdateHost(), 1) << client.LastError();
        // From here on, peer owns the accepted connection; it is null if Accept failed, which the
        // tests check first.
        peer.reset(listener.server.Accept());
        EXPECT_NE(peer, nullptr);
    }
};

// A listener whose backlog is full, so that a further connect is never
// answered: the SYN is dropped and the connect stays under way.
struct FullBacklog {
    int fd = -1;
    uint16_t port = 0;
    std::vector<int> fillers;
    FullBacklog()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // A backlog of 0 keeps the accept queue as short as the kernel allows.
        EXPECT_EQ(::listen(fd, 0), 0);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // Fill the accept queue: connects that complete at once.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, so the connect returns at once. Its result is not checked, because a
            // non-blocking connect may report that it is still under way.
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers.push_back(c);
        }
        // Gives the filler handshakes time to finish, so the queue is full before the connect
        // under test starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~FullBacklog()
    {
        // Closing the fillers and then the listener gives every descriptor back, even when a test
        // fails.
        for (int c : fillers)
            ::close(c);
        ::close(fd);
    }
};

}  // namespace

TEST(TcpClient, TransfersNeedAConnection)
{
    TcpClient client;
    char buffer[16];
    // No socket: failure without a code.
    EXPECT_EQ(client.Send("x", 1), 0);
    EXPECT_EQ(client.LastError(), 0);
    ASSERT_EQ(client.Create(), 1);
    EXPECT_EQ(client.IsOpen(), 1);
    EXPECT_EQ(client.IsConnected(), 0);
    // Once Create has run there is a socket but no peer, so the failure now carries
    // kErrNotConnected instead of 0.
    EXPECT_EQ(client.Send("x", 1), 0);
    EXPECT_EQ(client.LastError(), TcpClient::kErrNotConnected);
    client.Create();
    EXPECT_EQ(client.ReceiveWithTimeout(buffer, sizeof buffer, 1), 0);
    EXPECT_EQ(client.LastError(), TcpClient::kErrNotConnected);
    client.Create();
    EXPECT_EQ(client.ReceiveAll(buffer, 4), 0);
    EXPECT_EQ(client.LastError(), TcpClient::kErrNotConnected);
    // With no peer there is no address to give, so the call returns 0.
    EXPECT_EQ(client.GetPeerAddress(buffer, sizeof buffer), 0);
}

TEST(TcpClient, ServerSideAndExactLengthReceiveAcrossSplitSends)
{
    Pair pair;
    ASSERT_TRUE(pair.peer);
    char address[8];
    ASSERT_EQ(pair.peer->GetPeerAddress(address, sizeof address), 1);
    EXPECT_STREQ(address, "127.0.0");  // cut to the buffer with its zero

    // The sender's three pieces arrive as one exact-length receive.
    std::thread sender([&] {
        const std::string pieces[] = {"abc", "defgh", "ij"};
        for (const std::string& p : pieces) {
            EXPECT_EQ(pair.peer->Send(p.data(), static_cast<int>(p.size())), static_cast<int>(p.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Eleven bytes, so the ten received bytes stay zero-terminated for EXPECT_STREQ.
    char got[11] = {};
    // 3 + 5 + 2 = 10 bytes, sent 100 ms apart. All of them must come back from one call within its
    // 5 s bound.
    EXPECT_EQ(pair.client.ReceiveAllWithTimeout(got, 10, 5), 1);
    sender.join();
    EXPECT_STREQ(got, "abcdefghij");

    // Nothing sent: the limited receive gives 0 once its time has passed.
    int timedOut = 0;
    const Clock::time_point start = Clock::now();
    // Receives with a 1 s limit while nothing is sent. The test expects a return of 0 and timedOut
    // set to 1.
    EXPECT_EQ(pair.client.ReceiveReportingTimeout(got, sizeof got, 1, timedOut), 0);
    EXPECT_EQ(timedOut, 1);
    // 0.9 rather than 1.0 leaves room for timer granularity.
    EXPECT_GE(SecondsSince(start), 0.9);
    // The test expects the time-out not to be stored as one of the class's own error codes.
    EXPECT_FALSE(TcpClient::IsOwnError(pair.client.LastError()));

    // SendAll of more than two chunks, then the peer closes: the rest of an
    // exact-length receive never comes.
    std::vector<uint8_t> big(10000);
    // The cast wraps i*7 into a byte; i = 40, for example, gives 280 - 256 = 24. A lost, repeated
    // or reordered chunk therefore changes the comparison.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(pair.peer->SendAll(big.data(), static_cast<int>(big.size())), 1);
    std::vector<uint8_t> back(big.size());
    EXPECT_EQ(pair.client.ReceiveAll(back.data(), static_cast<int>(back.size())), 1);
    EXPECT_EQ(back, big);
    // Sends only 2 of the 4 bytes that the next ReceiveAll asks for, then closes. That receive
    // meets end of stream and returns 0.
    EXPECT_EQ(pair.peer->Send("xy", 2), 2);
    pair.peer->Close();
    char rest[4];
    EXPECT_EQ(pair.client.ReceiveAll(rest, 4), 0);
    const Clock::time_point closedAt = Clock::now();
    EXPECT_EQ(pair.client.ReceiveWithTimeout(rest, 4, 5), 0);
    // After the peer has closed, the 5 s limit must not be waited out: end of stream has to end
    // the call at once.
    EXPECT_LT(SecondsSince(closedAt), 2.0);
    // The test expects this call to report the close and drop IsConnected to 0.
    EXPECT_EQ(pair.client.WaitAndMarkClosed(), 1);
    EXPECT_EQ(pair.client.IsConnected(), 0);
}

TEST(TcpClient, PacedSendingKeepsTheRateAndRefusesRateZero)
{
    Pair pair;
    ASSERT_TRUE(pair.peer);
    std::vector<uint8_t> data(8192, 0x5A);
    EXPECT_EQ(pair.client.SendPaced(data.data(), static_cast<int>(data.size()), 0), 0);
    // System errno values are stored offset by kTcpSystemErrorBase; a rate of 0 gives base +
    // EINVAL.
    EXPECT_EQ(pair.client.LastError(), TcpClient::kTcpSystemErrorBase + EINVAL);

    std::vector<uint8_t> got(data.size());
    // The receiver runs at the same time, so the paced sender never stalls on full socket buffers.
    // It allows up to 20 s.
    std::thread receiver([&] { EXPECT_EQ(pair.peer->ReceiveAllWithTimeout(got.data(), 8192, 20), 1); });
    const Clock::time_point start = Clock::now();
    // 8192 bytes at 4096 bytes per second.
    EXPECT_EQ(pair.client.SendPaced(data.data(), static_cast<int>(data.size()), 4096), 1);
    const double took = SecondsSince(start);
    receiver.join();
    EXPECT_EQ(got, data);
    EXPECT_GE(took, 1.8);  // two chunks of one second each
    // The generous upper bound only catches a sender that stalls.
    EXPECT_LT(took, 15.0);

    // The timed variant, nothing refused.
    std::thread receiver2([&] { EXPECT_EQ(pair.peer->ReceiveAllWithTimeout(got.data(), 4096, 20), 1); });
    // 4096 bytes at a rate of 1 << 20 (1048576) bytes per second fits easily in the 5 s bound.
    EXPECT_EQ(pair.client.SendPacedWithTimeout(data.data(), 4096, 1 << 20, 5), 1);
    receiver2.join();
}

TEST(TcpClient, ConnectIsBoundedAndNonBlockingConnectReportsInProgress)
{
    FullBacklog full;
    PointUpdateHostAt(full.port);

    TcpClient blocking;
    // A one-second bound on the connect, which the full backlog never answers.
    blocking.SetConnectTimeout(1);
    const Clock::time_point start = Clock::now();
    // No Create call: the test expects ConnectToUpdateHost to open the socket itself.
    EXPECT_EQ(blocking.ConnectToUpdateHost(), 0);
    const double took = SecondsSince(start);
    // The expired bound is stored as base + ETIMEDOUT.
    EXPECT_EQ(blocking.LastError(), TcpClient::kTcpSystemErrorBase + ETIMEDOUT);
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 5.0);

    TcpClient nonBlocking;
    ASSERT_EQ(nonBlocking.Create(), 1);
    ASSERT_EQ(nonBlocking.SetNonBlocking(1), 1);
    EXPECT_EQ(nonBlocking.ConnectToUpdateHost(), 0);
    EXPECT_EQ(nonBlocking.LastError(), TcpClient::kErrInProgress);
    // The SYN stays unanswered, so polling still reports no connection.
    EXPECT_EQ(nonBlocking.PollConnected(), 0);

    // Against a listener that answers, the connection completes.
    Listener listener;
    PointUpdateHostAt(listener.port);
    TcpClient later;
    ASSERT_EQ(later.Create(), 1);
    ASSERT_EQ(later.SetNonBlocking(1), 1);
    // On loopback a non-blocking connect may finish at once, so success is accepted as well as
    // kErrInProgress.
    if (!later.ConnectToUpdateHost()) {
        EXPECT_EQ(later.LastError(), TcpClient::kErrInProgress);
    }
    bool connected = false;
    // Up to 100 polls 20 ms apart, about 2 s in all.
    for (int i = 0; i < 100 && !connected; ++i) {
        connected = later.PollConnected() == 1;
        if (!connected)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(connected);
    EXPECT_EQ(later.IsConnected(), 1);
}

TEST(TcpClient, ConnectRefusedStoresTheSystemError)
{
    Listener gone;
    const uint16_t port = gone.port;
    // Closing the listener leaves its port with nothing listening, so the connect is refused.
    gone.server.Close();
    PointUpdateHostAt(port);
    TcpClient client;
    EXPECT_EQ(client.ConnectToUpdateHost(), 0);
    EXPECT_EQ(client.LastError(), TcpClient::kTcpSystemErrorBase + ECONNREFUSED);
    EXPECT_FALSE(TcpClient::IsOwnError(client.LastError()));
}

TEST(TcpClient, AddressHelpers)
{
    EXPECT_EQ(TcpClient::IsAddressText("127.0.0.1"), 1);
    EXPECT_EQ(TcpClient::IsAddressText("localhost"), 0);
    EXPECT_EQ(TcpClient::AddressFromText("127.0.0.1"), htonl(INADDR_LOOPBACK));
    // 0 stands for text that does not parse.
    EXPECT_EQ(TcpClient::AddressFromText("nonsense"), 0u);
    char buffer[64] = "localhost";
    // The dotted address is written back into the same buffer the name was read from.
    ASSERT_EQ(TcpClient::ResolveHost(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "127.0.0.1");
    EXPECT_EQ(TcpClient::ResolveAddress("not an address", buffer, sizeof buffer), 0);
}

// ---------------------------------------------------------------- SOCKS 4 and 4a

namespace {

// A raw server on 127.0.0.1 that accepts one connection and runs `serve`
// on its descriptor.
struct OneShotServer {
    int fd = -1;
    uint16_t port = 0;
    std::thread thread;
    explicit OneShotServer(std::function<void(int fd)> serve)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 1), 0);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // The thread captures this and a copy of serve. accept blocks until the single client
        // connects, and the thread closes only the accepted descriptor.
        thread = std::thread([this, serve] {
            const int c = ::accept(fd, nullptr, nullptr);
            if (c < 0)
                return;
            serve(c);
            ::close(c);
        });
    }
    // The thread is joined before fd is closed, so accept never runs on a closed descriptor. Tests
    // that read what the thread wrote join it themselves, and the joinable check skips a second
    // join.
    ~OneShotServer()
    {
        if (thread.joinable())
            thread.join();
        ::close(fd);
    }
};

Bytes B(std::initializer_list<int> values)
{
    Bytes out;
    // Each int is cut to its low byte.
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(TcpClientSocks, Socks4AndSocks4aRequestsAndSplitReplies)
{
    struct Case {
        const char* host;
        const char* userId;
        Bytes reply;  // sent in two pieces
        Bytes expectedRequest;
        int expectedResult;
        int expectedStatus;
    };
    const Case cases[] = {
        {"127.0.0.1", "me", B({0, 0x5A, 0, 0, 0, 0, 0, 0}),
         Cat({B({4, 1, 0x1F, 0x90, 127, 0, 0, 1}), Text("me"), B({0})}), 1, 90},
        {"example.test", "", B({0, 0x5A, 0, 0, 0, 0, 0, 0}),
         Cat({B({4, 1, 0x1F, 0x90, 0, 0, 0, 1, 0}), Text("example.test"), B({0})}), 1, 90},
        {"127.0.0.1", "", B({0, 0x5B, 0, 0, 0, 0, 0, 0}), B({4, 1, 0x1F, 0x90, 127, 0, 0, 1, 0}), 0, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        Bytes request;
        // Decides how many terminators the server reads: two when a host name follows the user id,
        // otherwise one.
        const bool socks4a = !TcpClient::IsAddressText(c.host);
        OneShotServer server([&](int fd) {
            request = ReadThroughZeros(fd, socks4a ? 2 : 1);
            // The reply is split after 3 bytes, so ReadSocks4Reply has to gather its 8 bytes
            // across reads.
            const Bytes head(c.reply.begin(), c.reply.begin() + 3);
            const Bytes tail(c.reply.begin() + 3, c.reply.end());
            SendPieces(fd, {head, tail});
        });
        PointUpdateHostAt(server.port);
        TcpClient client;
        ASSERT_EQ(client.ConnectToUpdateHost(), 1);
        ASSERT_EQ(client.SendSocks4Connect(8080, c.host, static_cast<int>(std::strlen(c.host)), c.userId,
                                           static_cast<int>(std::strlen(c.userId))),
                  1);
        int status = 0;
        // For the refused case the result is 0, while status still carries the reply's 91.
        EXPECT_EQ(client.ReadSocks4Reply(status), c.expectedResult);
        EXPECT_EQ(status, c.expectedStatus);
        // Joined before the comparison, because the server thread fills request.
        server.thread.join();
        EXPECT_EQ(request, c.expectedRequest);
    }
}

TEST(TcpClientSocks, Socks5ConnectRequestsAndReplyAddressKinds)
{
    struct Case {
        const char* host;
        Bytes expectedRequest;
        Bytes reply;  // followed by "OK" from the tunnel
    };
    // Port 443 appears as 0x01, 0xBB. The reply cases cover address type 1 (4 bytes), type 3 (a
    // length byte and then the name) and type 4 (16 bytes, here ::1), each ending with port
    // 0x1234.
    const Case cases[] = {
        {"127.1.2.3", B({5, 1, 0, 1, 127, 1, 2, 3, 0x01, 0xBB}), B({5, 0, 0, 1, 127, 0, 0, 1, 0x12, 0x34})},
        {"host.test", Cat({B({5, 1, 0, 3, 9}), Text("host.test"), B({0x01, 0xBB})}),
         Cat({B({5, 0, 0, 3, 9}), Text("name.test"), B({0x12, 0x34})})},
        {"127.1.2.3", B({5, 1, 0, 1, 127, 1, 2, 3, 0x01, 0xBB}),
         Cat({B({5, 0, 0, 4}), Bytes(15, 0), B({1}), B({0x12, 0x34})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        Bytes request;
        OneShotServer server([&](int fd) {
            request = ReadExactly(fd, c.expectedRequest.size());
            // Halving splits even the header: a 10-byte reply goes out as 5 and 5.
            const size_t half = c.reply.size() / 2;
            SendPieces(fd, {Bytes(c.reply.begin(), c.reply.begin() + half),
                            Bytes(c.reply.begin() + half, c.reply.end()), Text("OK")});
        });
        PointUpdateHostAt(server.port);
        TcpClient client;
        ASSERT_EQ(client.ConnectToUpdateHost(), 1);
        ASSERT_EQ(client.SendSocks5Connect(c.host, static_cast<int>(std::strlen(c.host)), 443), 1);
        int reply = -1;
        EXPECT_EQ(client.ReadSocks5ConnectReply(reply), 1);
        EXPECT_EQ(reply, 0);
        // The reply was read to its exact end: the tunnel's first bytes follow.
        char ok[3] = {};
        EXPECT_EQ(client.ReceiveAllWithTimeout(ok, 2, 5), 1);
        EXPECT_STREQ(ok, "OK");
        server.thread.join();
        EXPECT_EQ(request, c.expectedRequest);
    }
}

TEST(TcpClientSocks, Socks5RefusesAHostNameOver255BytesBeforeSending)
{
    Bytes received;
    // Collects everything until the client closes, so it can show exactly what went out.
    OneShotServer server([&](int fd) {
        uint8_t byte;
        while (::recv(fd, &byte, 1, 0) == 1)
            received.push_back(byte);
    });
    PointUpdateHostAt(server.port);
    TcpClient client;
    ASSERT_EQ(client.ConnectToUpdateHost(), 1);
    const std::string longName(256, 'a');
    // 256 does not fit the one-byte length field. The test expects refusal, and the byte count
    // below shows that nothing was sent.
    EXPECT_EQ(client.SendSocks5Connect(longName.data(), 256, 80), 0);
    const std::string longest(255, 'b');
    EXPECT_EQ(client.SendSocks5Connect(longest.data(), 255, 80), 1);
    // Closing ends the server's receive loop, so the join below returns.
    client.Close();
    server.thread.join();
    ASSERT_EQ(received.size(), 5u + 255u + 2u);  // only the second request
    // The length byte of the name request holds 255.
    EXPECT_EQ(received[4], 255);
}

// ---------------------------------------------------------------- SOCKS5 through microsocks

namespace {

// microsocks on 127.0.0.1 at a free port, ended with the object.
struct Microsocks {
    pid_t pid = -1;
    uint16_t port = 0;
    explicit Microsocks(const std::vector<std::string>& extra)
    {
        {
            Listener probe;  // a port that was free a moment ago
            port = probe.port;
        }
        std::vector<std::string> args = {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        // data() gives a writable char* into args, which outlives the spawn call.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawnp searches PATH. On failure pid stays -1, and the tests stop at their
        // ASSERT_GT.
        if (posix_spawnp(&pid, "microsocks", nullptr, nullptr, argv.data(), environ) != 0)
            pid = -1;
        // Wait (bounded) until it listens.
        for (int i = 0; i < 100 && pid > 0; ++i) {
            // Set again on every try, because the probe connects through ConnectToUpdateHost.
            PointUpdateHostAt(port);
            TcpClient probe;
            if (probe.ConnectToUpdateHost())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Microsocks()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            // Reaps the stopped proxy so it does not outlive the test.
            waitpid(pid, nullptr, 0);
        }
    }
};

// Runs the SOCKS5 handshake through the proxy to a listener on 127.0.0.1 and
// passes a few bytes through the tunnel. Returns the step that failed, or "".
std::string Socks5RoundTrip(uint16_t proxyPort, const std::string& user, const std::string& password,
                            int expectedMethod)
{
    Listener target;
    PointUpdateHostAt(proxyPort);
    TcpClient client;
    // Nothing here may wait for ever.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    // The same check goes to the client and to the listening server. It turns true 20 s after the
    // start.
    const auto late = [deadline] { return Clock::now() > deadline; };
    client.SetAbortCheck(late);
    target.server.SetAbortCheck(late);
    if (!client.ConnectToUpdateHost())
        return "connect to proxy";
    if (!client.SendSocks5Greeting())
        return "greeting";
    int method = -1;
    // Method 0 means no login and 2 means user and password. A mismatch returns the label with the
    // number, for example "method 0".
    if (!client.ReadSocks5MethodReply(method) || method != expectedMethod)
        return "method " + std::to_string(method);
    if (method == 2) {
        if (!client.SendSocks5Login(user.data(), static_cast<int>(user.size()), password.data(),
                                    static_cast<int>(password.size())))
            return "login";
        int status = -1;
        // A refused login must return exactly this label; the wrong-password test compares against
        // it.
        if (!client.ReadSocks5LoginReply(status))
            return "login refused";
    }
    if (!client.SendSocks5Connect("127.0.0.1", 9, target.port))
        return "connect request";
    // The proxy's connection to the target is accepted before its reply is read. A failed accept
    // is reported only after the reply, so a failed proxy connect shows up as "connect reply".
    std::unique_ptr<TcpClient> peer(target.server.Accept());
    int reply = -1;
    if (!client.ReadSocks5ConnectReply(reply))
        return "connect reply " + std::to_string(reply);
    if (!peer)
        return "accept";
    if (client.Send("hello", 5) != 5)
        return "send";
    char got[6] = {};
    if (!peer->ReceiveAllWithTimeout(got, 5, 5) || std::string(got) != "hello")
        return "tunnel";
    // The empty string means every step passed, which is what the tests compare against.
    return "";
}

}  // namespace

TEST(TcpClientSocks, Socks5ThroughMicrosocksWithoutPassword)
{
    Microsocks proxy({});
    ASSERT_GT(proxy.pid, 0) << "microsocks could not be started";
    EXPECT_EQ(Socks5RoundTrip(proxy.port, "", "", 0), "");
}

TEST(TcpClientSocks, Socks5ThroughMicrosocksWithPassword)
{
    Microsocks proxy({"-u", "quill", "-P", "s3cret"});
    ASSERT_GT(proxy.pid, 0) << "microsocks could not be started";
    EXPECT_EQ(Socks5RoundTrip(proxy.port, "quill", "s3cret", 2), "");
    // The same proxy serves a second handshake; a wrong password must stop at the login reply.
    EXPECT_EQ(Socks5RoundTrip(proxy.port, "quill", "wrong", 2), "login refused");
}
