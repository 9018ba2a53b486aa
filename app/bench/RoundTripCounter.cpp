/*
 * Relays one client connection at a time between a loopback port and the database server, on a
 * thread the constructor starts. relay() accepts a client, connects to the server and hands both
 * sockets to serve(). serve() copies bytes both ways, counts round trips, and ends the connection
 * early when the server is marked down or when the reply to a marked statement arrives. m_marker
 * is shared with loseReplyTo under m_mutex.
 */
#include "RoundTripCounter.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace {

int connectTo(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int s = -1;
    for (addrinfo* a = found; a && s < 0; a = a->ai_next) {
        s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s >= 0 && connect(s, a->ai_addr, a->ai_addrlen) != 0) {
            close(s);
            s = -1;
        }
    }
    freeaddrinfo(found);
    return s;
}

// What one read brought: empty when the other side is gone.
std::string receive(int from)
{
    char buffer[65536];
    const ssize_t n = read(from, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

bool send(int to, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t w = write(to, bytes.data() + sent, bytes.size() - sent);
        if (w <= 0)
            return false;
        sent += size_t(w);
    }
    return true;
}

// Whether the server's bytes, read from a message boundary, hold a
// CommandComplete message ('C', then its length).
bool completesACommand(const std::string& bytes)
{
    // Each message is a type byte and a big-endian length that counts its own four bytes but not
    // the type, so the next message starts 1 + length further on. For example, 'D' with length 11
    // moves `at` by 12.
    for (size_t at = 0; at + 5 <= bytes.size();) {
        if (bytes[at] == 'C')
            return true;
        const auto b = [&](size_t i) { return uint32_t(uint8_t(bytes[at + 1 + i])); };
        at += 1 + ((b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3));
    }
    return false;
}

}   // namespace

// An empty host, or one starting with '/', names a libpq Unix socket directory; the relay reaches
// the server over TCP instead.
RoundTripCounter::RoundTripCounter(const std::string& serverHost, int serverPort)
    : m_host(serverHost.empty() || serverHost[0] == '/' ? "127.0.0.1" : serverHost), m_serverPort(serverPort)
{
    // Binding port 0 lets the system pick a free port, which getsockname reads back for port().
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(m_listener, 4) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot open the relay's port");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { relay(); });
}

RoundTripCounter::~RoundTripCounter()
{
    m_stop = true;
    shutdown(m_listener, SHUT_RDWR);
    close(m_listener);
    m_thread.join();
}

void RoundTripCounter::loseReplyTo(const std::string& marker)
{
    std::lock_guard lock(m_mutex);
    m_marker = marker;
}

void RoundTripCounter::relay()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        const int client = accept(m_listener, nullptr, nullptr);
        // While the server is down, a client is still accepted but closed at once.
        const int server = client < 0 || m_down ? -1 : connectTo(m_host, m_serverPort);
        if (client >= 0 && server >= 0)
            serve(client, server);
        if (client >= 0)
            close(client);
        if (server >= 0)
            close(server);
    }
}

bool RoundTripCounter::serve(int client, int server)
{
    // Starts true so the client's first message counts; further client reads before a server reply
    // add no trip.
    bool serverSpokeLast = true;
    bool losing = false;   // the marked statement went out: its answer is lost
    pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!m_stop && !m_down) {
        if (poll(both, 2, 20) <= 0)
            continue;
        if (both[0].revents & (POLLIN | POLLHUP)) {
            if (serverSpokeLast)
                ++m_trips;
            serverSpokeLast = false;
            const std::string bytes = receive(client);
            {
                std::lock_guard lock(m_mutex);
                if (!m_marker.empty() && bytes.find(m_marker) != std::string::npos) {
                    losing = true;
                    m_marker.clear();
                }
            }
            if (bytes.empty() || !send(server, bytes))
                return false;
        }
        if (both[1].revents & (POLLIN | POLLHUP)) {
            serverSpokeLast = true;
            const std::string bytes = receive(server);
            // Once losing, the first server read holding a CommandComplete is dropped whole and
            // the connection cut, so the client never sees its statement finish.
            if (losing && completesACommand(bytes))
                return false;
            if (bytes.empty() || !send(client, bytes))
                return false;
        }
    }
    return true;
}
