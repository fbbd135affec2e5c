#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "engine/devices/cNetAddrIn.h"
#include "engine/devices/cSockRecvPacket.h"
#include "engine/devices/cSockSendPacket.h"
#include "engine/devices/sSocket.h"
#include "engine/kernel/cSingleton.h"
#include "platform/Clock.h"

namespace Engine
{

// The engine's message client: one TCP connection to a server, a queue of requests each answered in
// turn, and messages the server pushes on its own. Incoming messages are a two-byte little-endian length
// and a body whose first byte tells an answer (0) from a pushed message (any other value). Requests are
// sent exactly as their packets were written.
//
// The logic frame pumps it once per frame (update) whenever it exists; sockets are non-blocking and
// polled without waiting, so a frame never waits for the network. The client connects when a request
// needs it, optionally through an HTTP proxy (a "CONNECT host:port HTTP/1.0" tunnel), and reconnects
// for the next request after any failure. Sending a request and waiting for its answer each time out after
// 15 seconds of the monotonic clock. The game itself never makes a client: it plays offline.
//
// Entries of the communication log (appended to "sock_comm_log.txt" in the current folder while logging
// is on, each line ended by CR LF): "onTimeout", "receive zero size packet, order to close",
// "answer: <seconds>", "no answer: <seconds>", and lines naming a lost connection or a proxy's refusal.
class cSockTransition : public cSingleton<cSockTransition>
{
public:
    static constexpr std::uint32_t kTimeoutMs = 15000;
    static constexpr int kMaxSamples = 10;
    // The longest proxy reply header read before the tunnel is given up.
    static constexpr std::size_t kMaxProxyReply = 4096;

    class cSendPacket : public cSockSendPacket
    {
    public:
        // When its sending started (monotonic milliseconds).
        std::uint32_t m_start_ms = 0;
    };
    class cRecvPacket : public cSockRecvPacket
    {
    public:
        // When waiting for it started (monotonic milliseconds).
        std::uint32_t m_wait_start_ms = 0;
    };

    // code 1: an answer (the packet, positioned after its kind byte); -1: no answer (null packet).
    using AnswerCallback = void (*)(void* value1, void* value2, cRecvPacket* answer, int code);
    struct sRequest;
    using ResendCallback = void (*)(const sRequest& request);
    // lost 1 when the connection was lost, 0 for another transport error.
    using ErrorCallback = int (*)(int lost);
    // A pushed message: its kind byte and the packet, positioned after that byte.
    using PushCallback = void (*)(std::uint8_t kind, cRecvPacket& packet);

    struct sRequest
    {
        cSendPacket m_packet;
        void* m_value1 = nullptr;
        void* m_value2 = nullptr;
        AnswerCallback m_answer = nullptr;
        cSendPacket m_proxy_packet;
        cRecvPacket m_answer_packet;
        bool m_sent = false;
        bool m_use_proxy = false;
        // The CONNECT line has been sent; the proxy has opened the tunnel.
        bool m_proxy_sent = false;
        bool m_proxy_open = false;
        // An empty answer or a time-out hands a copy of the request to the resend callback.
        bool m_resend = false;
        // When it was set up for sending on a connection (monotonic milliseconds).
        std::uint32_t m_setup_ms = 0;
        bool m_writable = false;
        std::string m_note;
        // Bound to the current connection (start times set).
        bool m_bound = false;
        std::uint64_t m_serial = 0;
    };

    // A client for the server at host (a dotted numeric IPv4 address) and port; the clock times the
    // time-outs and delays. Throws std::invalid_argument "0 == EDefaultAddress for cNetAddrIn" for a host
    // that is not such an address. Active, logging off, no proxy, a statistics period of 10 seconds.
    cSockTransition(const std::string& host, std::uint16_t port,
                    platform::Clock& clock = platform::systemClock());
    ~cSockTransition();

    // The per-frame pump: connects, sends, receives, times out and reports.
    void update();
    // Closes the connection, empties the queue and stops the pump until the next request.
    void close();

    // Queues a request whose packet holds the bytes to send as they are; the answer callback gets the
    // two values. Starts the pump.
    void addRequest(const void* bytes, std::uint32_t count, AnswerCallback answer, void* value1 = nullptr,
                    void* value2 = nullptr, bool resend = false);
    // Queues a copy of a request (one handed to the resend callback, say) to be sent from its start.
    void queueRequest(const sRequest& request);

    // Connects through the HTTP proxy at host:port (same address rules); an empty host sends directly.
    void setProxy(const std::string& host, std::uint16_t port);
    void setAnswerHandlers(ResendCallback resend, ErrorCallback error, PushCallback push)
    {
        m_resend_callback = resend;
        m_error_callback = error;
        m_push_callback = push;
    }
    void setLogEnabled(bool enabled) { m_log_enabled = enabled; }
    void setLogPath(const std::string& path) { m_log_path = path; }
    const std::string& getLogPath() const { return m_log_path; }
    void setStatisticsPeriod(float seconds);

    float getAverageDelay() const { return m_average_delay; }
    bool isActive() const { return m_active; }
    bool isConnected() const { return m_socket.isOpen(); }
    bool isEstablished() const { return m_established; }
    // Cleared when the answer to the first request was exactly one byte long.
    bool isFirstAnswer() const { return m_first_answer; }
    std::size_t getQueueLength() const { return m_requests.size(); }
    int getSampleCount() const { return m_sample_count; }
    // A pushed message is partly received.
    bool isReceivingPush() const { return m_receiving_push; }
    // The front request has been sent completely and waits for its answer.
    bool isFrontSent() const { return !m_requests.empty() && m_requests.front().m_sent; }

private:
    enum class Tunnel
    {
        None,    // a direct connection, or the tunnel is open
        Sending, // the CONNECT line is on its way
        Reading, // waiting for the proxy's reply
    };

    void connectTransport(sRequest& request);
    void bind(sRequest& request);
    void firstRequestStep(sRequest& request);
    void processRequest(sRequest& request);
    void pumpProxy(sRequest& request);
    void startWaiting(sRequest& request);
    void answer(sRequest& request, cRecvPacket* packet);
    void noAnswer();
    void onTimeout();
    // The first request failed (reset or no answer): reported as no answer and dropped (or resent).
    void abandonFront();
    void dropOrResendFront(std::uint64_t serial);
    int transportError(int error);
    void receivePushed();
    void closeConnection();
    void updateStatistics();
    void addSample(float seconds);
    void recomputeAverage();
    void log(const std::string& line) const;
    float ageSeconds(std::uint32_t since_ms);
    bool expired(std::uint32_t since_ms);

    std::list<sRequest> m_requests;
    sSocket m_socket;
    std::uint32_t m_port = 0;
    std::string m_host;
    cNetAddrIn m_server;
    std::unique_ptr<cNetAddrIn> m_proxy;
    std::string m_proxy_host;
    bool m_first_answer = true;
    bool m_established = false;
    bool m_first_sent = false;
    bool m_receiving_push = false;
    cRecvPacket m_push_packet;
    bool m_active = true;
    ResendCallback m_resend_callback = nullptr;
    ErrorCallback m_error_callback = nullptr;
    PushCallback m_push_callback = nullptr;
    std::string m_log_path = "sock_comm_log.txt";
    bool m_log_enabled = false;
    float m_samples[kMaxSamples] = {};
    int m_sample_count = 0;
    float m_average_delay = 0.0f;
    float m_countdown = 10.0f;
    float m_period = 10.0f;

    platform::Clock& m_clock;
    Tunnel m_tunnel = Tunnel::None;
    std::string m_proxy_reply;
    std::uint64_t m_next_serial = 1;
};

} // namespace Engine
