#pragma once
#include <cstdint>
#include <functional>

#include <netinet/in.h>
#include <sys/socket.h>

// A small blocking wrapper round one IPv4 stream socket. Every transfer first
// waits (poll) on the socket and then makes one send or recv; a wait is
// either without limit (-1) or limited to a number of whole seconds.
//
// Results: operations that answer yes or no return 1 or 0; transfers return
// byte counts. Every failure leaves a code in m_lastError: one of the
// client's own codes below, or a system error number offset by
// kTcpSystemErrorBase, so the two never collide. A missing socket fails
// without a code.
//
// Sends use MSG_NOSIGNAL: a peer that went away gives an error, never SIGPIPE.
//
// One thread uses an object at a time; the class holds no lock.
class TcpClient {
public:
    // The client's own error codes (4 is never set; callers test 1 to 5).
    static constexpr int32_t kErrNoAddress = 1;     // the host name has no address
    static constexpr int32_t kErrNotConnected = 2;  // a transfer on an unconnected client
    static constexpr int32_t kErrNoMemory = 3;      // Accept could not allocate the new client
    static constexpr int32_t kErrInProgress = 5;    // a non-blocking connect is under way
    // System error numbers (errno) are stored as this base + errno.
    static constexpr int32_t kTcpSystemErrorBase = 10000;
    static constexpr int kNoLimit = -1;
    // The default bound of the connect that ConnectToUpdateHost makes on a
    // blocking socket.
    static constexpr int kDefaultConnectTimeoutSeconds = 10;

    TcpClient();
    // Takes an accepted socket and its peer's address: connected.
    TcpClient(int socket, const sockaddr* peer, socklen_t peerLength);
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // --- lifetime and state ---
    int Create();
    void Close();
    int CloseChecked();
    int Reopen();
    int TakeOver(TcpClient& source);
    int IsOpen() const { return m_socket >= 0 ? 1 : 0; }
    int IsConnected() const { return m_connected != 0 ? 1 : 0; }
    int32_t LastError() const { return m_lastError; }
    // True when the code is one of the client's own (1 to 5).
    static bool IsOwnError(int32_t code) { return code >= 1 && code <= 5; }

    // --- connecting and the server side ---
    // Connects to the update host (UpdateHost.h). On a blocking socket the
    // connect is made non-blocking under the hood and bounded by the connect
    // time-out (error ETIMEDOUT when it runs out); on a socket switched to
    // non-blocking by SetNonBlocking it returns 0 with kErrInProgress while
    // the connection is under way, and PollConnected tells its completion.
    int ConnectToUpdateHost();
    void SetConnectTimeout(int seconds) { m_connectTimeoutSeconds = seconds; }
    // Binds to the port on every local address, or on `address` (dotted) when given.
    int Bind(uint16_t port, const char* address = nullptr);
    int Listen();
    // Waits (without limit on a blocking socket) for a connection; the
    // caller owns the new client. Null on failure.
    TcpClient* Accept();
    int SetNonBlocking(int mode);
    int PollConnected();
    int IsWritable();
    int IsReadable();
    int WaitAndMarkClosed();
    int GetPeerAddress(char* buffer, int size);
    // The port this socket is bound to, in host order (0 when none).
    uint16_t LocalPort() const;

    // --- transfers ---
    int Send(const void* data, int length);
    int SendWithTimeout(const void* data, int length, int seconds);
    int SendEmpty(int seconds);
    int Receive(void* buffer, int size);
    int ReceiveWithTimeout(void* buffer, int size, int seconds);
    int ReceiveReportingTimeout(void* buffer, int size, int seconds, int& timedOut);
    int SendAll(const void* data, int length);
    int SendAllWithTimeout(const void* data, int length, int seconds);
    // Keeps the average rate at or below bytesPerSecond, which must be
    // greater than 0 (0 is refused).
    int SendPaced(const void* data, int length, uint32_t bytesPerSecond);
    int SendPacedWithTimeout(const void* data, int length, uint32_t bytesPerSecond, int seconds);
    int ReceiveAll(void* buffer, int length);
    int ReceiveAllWithTimeout(void* buffer, int length, int seconds);

    // --- host and address helpers (need no object) ---
    static int GetLocalAddress(char* buffer, int size);
    static int GetLocalHostName(char* buffer, int size);
    static int ResolveHost(char* buffer, int size);
    static int ResolveAddress(const char* addressText, char* buffer, int size);
    static int IsAddressText(const char* text);
    static uint32_t AddressFromText(const char* text);
    static int IsLocalAddress(const char* addressText);

    // --- SOCKS client handshakes (on a connection to the proxy) ---
    // Every reply is read to its exact length.
    int SendSocks4Connect(uint16_t port, const char* host, int hostLength, const char* userId, int userIdLength);
    int ReadSocks4Reply(int& status);
    int SendSocks5Greeting();
    int ReadSocks5MethodReply(int& method);
    int SendSocks5Login(const char* userName, int userNameLength, const char* password, int passwordLength);
    int ReadSocks5LoginReply(int& status);
    // A host name longer than 255 bytes is refused before anything is sent.
    int SendSocks5Connect(const char* host, int hostLength, uint16_t port);
    int ReadSocks5ConnectReply(int& reply);

    // Every wait also gives up (with ECANCELED) once this returns true; it is
    // asked at least every 100 ms while a wait lasts. Empty: never.
    void SetAbortCheck(std::function<bool()> aborted) { m_aborted = std::move(aborted); }

private:
    enum class WaitFor { Read, Write };
    // 1 ready, 0 ran out, -1 failed (each failure stores m_lastError).
    int Wait(WaitFor what, int seconds);
    // The connected check every transfer makes first: false (with
    // kErrNotConnected when there is a socket) when it may not go on.
    bool CheckConnected();
    int SendChunk(const uint8_t* data, int length, int seconds, bool pieceWithTimeout);
    int SendPacedImpl(const void* data, int length, uint32_t bytesPerSecond, int seconds, bool timed);
    int ReceiveAllImpl(void* buffer, int length, int seconds);
    void StoreErrno(int error) { m_lastError = kTcpSystemErrorBase + error; }
    void ResetAddress();

    int m_socket = -1;           // the stream socket; -1 when none
    sockaddr_in m_address{};     // family, port (network order), address
    int32_t m_connected = 0;     // 1 after a connect or for an accepted connection
    int32_t m_lastError = 0;     // 0, an own code, or kTcpSystemErrorBase + errno
    bool m_nonBlocking = false;  // set by SetNonBlocking
    int m_connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
    std::function<bool()> m_aborted;
};
