#pragma once

#include <atomic>
#include <string>
#include <thread>

// A TCP relay between one client and the database server that counts round
// trips: each time the client speaks again after the server has answered.  The
// program connects to 127.0.0.1:port() instead of the server.
class RoundTripCounter {
public:
    RoundTripCounter(const std::string& serverHost, int serverPort);
    ~RoundTripCounter();
    RoundTripCounter(const RoundTripCounter&) = delete;
    RoundTripCounter& operator=(const RoundTripCounter&) = delete;

    int port() const { return m_port; }
    long roundTrips() const { return m_trips.load(); }

private:
    void relay();

    std::string m_host;
    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<long> m_trips{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
