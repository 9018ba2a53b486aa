#include "RoundTripCounter.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

bool pass(int from, int to)
{
    char buffer[65536];
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t w = write(to, buffer + sent, size_t(n - sent));
        if (w <= 0)
            return false;
        sent += w;
    }
    return true;
}

} // namespace

RoundTripCounter::RoundTripCounter(const std::string& serverHost, int serverPort)
    : m_host(serverHost.empty() || serverHost[0] == '/' ? "127.0.0.1" : serverHost), m_serverPort(serverPort)
{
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

void RoundTripCounter::relay()
{
    pollfd waiting{m_listener, POLLIN, 0};
    while (!m_stop && poll(&waiting, 1, 100) == 0) {
    }
    if (m_stop)
        return;
    const int client = accept(m_listener, nullptr, nullptr);
    const int server = connectTo(m_host, m_serverPort);
    if (client < 0 || server < 0)
        return;
    bool serverSpokeLast = true;
    pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!m_stop) {
        if (poll(both, 2, 100) <= 0)
            continue;
        if (both[0].revents & (POLLIN | POLLHUP)) {
            if (serverSpokeLast)
                ++m_trips;
            serverSpokeLast = false;
            if (!pass(client, server))
                break;
        }
        if (both[1].revents & (POLLIN | POLLHUP)) {
            serverSpokeLast = true;
            if (!pass(server, client))
                break;
        }
    }
    close(client);
    close(server);
}
