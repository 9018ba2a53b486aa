#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// A TCP relay between a client and the database server that counts round
// trips: each time the client speaks again after the server has answered.  The
// program connects to 127.0.0.1:port() instead of the server; a connection
// that ends is followed by the next one the client opens.
//
// It can also take the server away for a while (setServerDown), or lose a reply: once the client has sent a statement containing
// `marker`, the server's answer that completes it is not passed on, and the
// connection is cut, as when the network drops after the server committed.
class RoundTripCounter {
public:
    RoundTripCounter(const std::string& serverHost, int serverPort);
    ~RoundTripCounter();
    RoundTripCounter(const RoundTripCounter&) = delete;
    RoundTripCounter& operator=(const RoundTripCounter&) = delete;

    int port() const { return m_port; }
    long roundTrips() const { return m_trips.load(); }
    void loseReplyTo(const std::string& marker);
    // While the server is "down", the connection is cut and each new one is
    // closed as soon as it comes, as when the server is restarting.
    void setServerDown(bool down) { m_down = down; }

private:
    void relay();
    bool serve(int client, int server);

    std::mutex m_mutex;
    std::string m_marker;   // guarded by m_mutex

    std::string m_host;
    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<long> m_trips{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_down{false};
    std::thread m_thread;
};
