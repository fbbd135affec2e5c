#pragma once

// A TCP server on 127.0.0.1 for tests of the message client, on a port the system picks. It runs in a
// thread of the test, with blocking calls bounded by generous poll time-outs, so a client that misbehaves
// makes a test fail instead of hang.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test::net
{

inline constexpr int kPatienceMs = 20000;

// One accepted connection, seen from the server.
class Peer
{
public:
    explicit Peer(int fd) : m_fd(fd) {}
    ~Peer() { close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool sendAll(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += std::size_t(sent);
        }
        return true;
    }
    // Exactly count bytes; false when the peer closed or nothing came within the patience.
    bool readExactly(std::size_t count, std::string& out)
    {
        out.clear();
        while (out.size() < count)
        {
            if (!waitReadable())
                return false;
            char buffer[4096];
            const ssize_t got = ::recv(m_fd, buffer, std::min(sizeof(buffer), count - out.size()), 0);
            if (got <= 0)
                return false;
            out.append(buffer, std::size_t(got));
        }
        return true;
    }
    // Bytes up to and including the terminator.
    bool readUntil(const std::string& terminator, std::string& out)
    {
        out.clear();
        while (out.size() < 65536)
        {
            std::string byte;
            if (!readExactly(1, byte))
                return false;
            out += byte;
            if (out.size() >= terminator.size() &&
                out.compare(out.size() - terminator.size(), terminator.size(), terminator) == 0)
                return true;
        }
        return false;
    }
    // A framed message from the client: two-byte little-endian length, then the body.
    bool readFrame(std::string& body)
    {
        std::string prefix;
        if (!readExactly(2, prefix))
            return false;
        const std::size_t length = std::uint8_t(prefix[0]) | (std::size_t(std::uint8_t(prefix[1])) << 8);
        return readExactly(length, body);
    }
    // Waits until the client closes its end (a read of 0) or the patience runs out.
    bool waitForClose()
    {
        char byte;
        while (waitReadable())
        {
            const ssize_t got = ::recv(m_fd, &byte, 1, 0);
            if (got <= 0)
                return true;
        }
        return false;
    }
    // Closes with a reset instead of the orderly end.
    void reset()
    {
        linger option{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &option, sizeof(option));
        close();
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int fd() const { return m_fd; }

private:
    bool waitReadable()
    {
        pollfd entry{m_fd, POLLIN, 0};
        return ::poll(&entry, 1, kPatienceMs) > 0;
    }
    int m_fd;
};

// A framed message: two-byte little-endian length, then the body.
inline std::string frame(const std::string& body)
{
    std::string out;
    out += char(body.size() & 0xFF);
    out += char((body.size() >> 8) & 0xFF);
    return out + body;
}

// A listening socket on 127.0.0.1 and a thread that serves each accepted connection with the script, one
// after another, until the script has run for `connections` connections.
class LoopbackServer
{
public:
    using Script = std::function<void(Peer&, int connection)>;

    LoopbackServer(Script script, int connections = 1) : m_script(std::move(script))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listen, 8);
        socklen_t length = sizeof(address);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread(
            [this, connections]
            {
                for (int i = 0; i < connections; ++i)
                {
                    pollfd entry{m_listen, POLLIN, 0};
                    if (::poll(&entry, 1, kPatienceMs) <= 0)
                        break;
                    const int fd = ::accept(m_listen, nullptr, nullptr);
                    if (fd < 0)
                        break;
                    Peer peer(fd);
                    m_script(peer, i);
                    ++m_served;
                }
                m_done = true;
            });
    }
    ~LoopbackServer()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }

    std::uint16_t port() const { return m_port; }
    bool done() const { return m_done; }
    int served() const { return m_served; }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Script m_script;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_served{0};
};

// An HTTP proxy on 127.0.0.1 for one client: reads the request head up to its blank line, keeps it,
// answers with the status line given, and, for 200, connects to 127.0.0.1 at the port the CONNECT line
// names and relays bytes both ways until either side closes.
class LoopbackProxy
{
public:
    explicit LoopbackProxy(std::string status = "HTTP/1.0 200 Connection established")
        : m_server(
              [this, status](Peer& client, int)
              {
                  std::string head;
                  if (!client.readUntil("\r\n\r\n", head))
                      return;
                  {
                      std::lock_guard<std::mutex> lock(m_mutex);
                      m_head = head;
                  }
                  client.sendAll(status + "\r\n\r\n");
                  if (status.find(" 200") == std::string::npos)
                      return;
                  const std::size_t colon = head.find(':');
                  const int port = std::stoi(head.substr(colon + 1));
                  const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
                  sockaddr_in address{};
                  address.sin_family = AF_INET;
                  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                  address.sin_port = htons(std::uint16_t(port));
                  if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
                  {
                      ::close(upstream);
                      return;
                  }
                  Peer server(upstream);
                  relay(client, server);
              })
    {
    }

    std::uint16_t port() const { return m_server.port(); }
    std::string head()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_head;
    }
    void join() { m_server.join(); }

private:
    static void relay(Peer& a, Peer& b)
    {
        pollfd entries[2] = {{a.fd(), POLLIN, 0}, {b.fd(), POLLIN, 0}};
        char buffer[4096];
        while (::poll(entries, 2, kPatienceMs) > 0)
        {
            for (int i = 0; i < 2; ++i)
            {
                if (!(entries[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::recv(entries[i].fd, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    return;
                Peer& to = i == 0 ? b : a;
                if (!to.sendAll(std::string(buffer, std::size_t(got))))
                    return;
            }
        }
    }

    std::mutex m_mutex;
    std::string m_head;
    LoopbackServer m_server;
};

} // namespace test::net
