#pragma once
#include <string>

// Stream sockets in the file system (AF_UNIX) between one user's processes:
// where the window program is found by a second start. Every wait is bounded
// by a time-out in milliseconds. Each object owns its descriptor.

// One connection, from Connect or LocalListener::Accept.
class LocalSocket {
public:
    LocalSocket() = default;
    explicit LocalSocket(int fd) : m_fd(fd) {}
    ~LocalSocket() { Close(); }
    LocalSocket(LocalSocket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    LocalSocket& operator=(LocalSocket&& other) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    // Connects to the socket at `path`; false when nothing listens there in
    // time, or when what listens runs as another user.
    bool Connect(const std::string& path, int timeoutMs);
    // Sends all of `data`; false on an error or when the time runs out.
    bool WriteAll(const std::string& data, int timeoutMs);
    // Appends what has arrived to `buffer` without waiting: false when the
    // peer has closed or on an error (what came before the close is kept).
    bool ReadAvailable(std::string* buffer);
    // Reads until `buffer` holds a '\n': false when the time runs out, the
    // peer closes first, or more than `maxBytes` arrive without one.
    bool ReadLine(std::string* buffer, size_t maxBytes, int timeoutMs);
    // True when the process at the other end runs as this process's user.
    bool PeerIsThisUser() const;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Close();

private:
    int m_fd = -1;
};

// A listening socket at a path in the file system, open to this user only:
// the socket file has mode 0600 and every accepted connection from another
// user is dropped. Closing it removes the socket file.
class LocalListener {
public:
    LocalListener() = default;
    ~LocalListener() { Close(); }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // Listens at `path`, replacing a socket left there by a process that
    // ended. False when the path is too long, is something other than a
    // socket, or cannot be bound.
    bool Listen(const std::string& path);
    // Takes one waiting connection without blocking: not open when none waits.
    LocalSocket Accept();
    // Readable while a connection waits to be accepted.
    int Fd() const { return m_fd; }
    bool IsListening() const { return m_fd >= 0; }
    void Close();

private:
    int m_fd = -1;
    std::string m_path;
};
