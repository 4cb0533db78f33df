#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP server on 127.0.0.1 for the update checks. It takes up to a
// bounded number of connections, reads each request to its empty line and
// answers as its mode says. Everything it does is bounded in time.
class LocalHttpServer {
public:
    enum class Mode {
        Reply,    // sends `reply` and closes
        Silent,   // accepts, reads the request and never answers
        Flood,    // sends `reply`, then padding until the peer stops reading
        Trickle,  // sends `reply`, then one byte every two seconds
    };

    LocalHttpServer(Mode mode, std::string reply = {});
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    uint16_t Port() const { return m_port; }
    // "127.0.0.1:<port>", for QUILLEX_UPDATE_HOST.
    std::string HostValue() const;
    // The requests received so far.
    std::vector<std::string> Requests();
    // Bytes the flood mode got out before the peer stopped reading.
    long long BytesSent() const { return m_sent.load(); }
    // Ends every connection and the accepting thread.
    void Stop();

private:
    void Run();

    Mode m_mode;
    std::string m_reply;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_sent{0};
    std::mutex m_lock;
    std::vector<std::string> m_requests;  // m_lock
};

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
uint16_t ClosedLoopbackPort();
