/*
 * Runs a request-and-answer client over one non-blocking TCP socket, a step per update. The front
 * of m_requests is the one being worked on: it is bound to the connection, written, then waited
 * for, after a proxy tunnel if one is used. The first request goes through firstRequestStep until
 * its outcome sets m_established, later ones through processRequest. With an empty queue, pushed
 * messages are read instead. Closing the connection unbinds what is still queued, so it starts
 * again from its first byte. Callbacks may change the queue, so serial numbers tell whether the
 * front request is still the same.
 */
#include "engine/devices/cSockTransition.h"

#include <cstdio>

#include "engine/kernel/iTime.h"

namespace Engine
{

cSockTransition::cSockTransition(const std::string& host, std::uint16_t port, platform::Clock& clock)
    : m_port(port), m_host(host), m_server(host, port), m_clock(clock)
{
}

cSockTransition::~cSockTransition()
{
    // Requests still queued are discarded without a call to their answer callbacks.
    closeConnection();
    m_requests.clear();
}

void cSockTransition::close()
{
    closeConnection();
    m_requests.clear();
    m_active = false;
}

void cSockTransition::setProxy(const std::string& host, std::uint16_t port)
{
    if (host.empty())
    {
        m_proxy.reset();
        m_proxy_host.clear();
        return;
    }
    // An invalid host throws before the assignment, so the earlier proxy stays in place. Requests
    // already queued keep the choice made when they were queued.
    m_proxy = std::make_unique<cNetAddrIn>(host, port);
    m_proxy_host = host;
}

void cSockTransition::setStatisticsPeriod(float seconds)
{
    // Zero, negative and NaN periods all become 0, which makes every active update recompute the
    // average.
    m_period = seconds > 0.0f ? seconds : 0.0f;
    m_countdown = m_period;
}

void cSockTransition::addRequest(const void* bytes, std::uint32_t count, AnswerCallback answer, void* value1,
                                 void* value2, bool resend)
{
    sRequest request;
    // transfer has one signature for reading and writing, hence the cast; a send packet only
    // copies from the bytes.
    request.m_packet.transfer(const_cast<void*>(bytes), count);
    request.m_answer = answer;
    request.m_value1 = value1;
    request.m_value2 = value2;
    request.m_resend = resend;
    queueRequest(request);
}

void cSockTransition::queueRequest(const sRequest& request)
{
    // The argument may be a copy of a request that was already sent, so all its progress is
    // cleared while its bytes, callback and values are kept.
    sRequest& queued = m_requests.emplace_back(request);
    queued.m_bound = false;
    queued.m_sent = false;
    queued.m_writable = false;
    queued.m_use_proxy = m_proxy != nullptr;
    queued.m_proxy_sent = queued.m_proxy_open = false;
    queued.m_packet.rewind();
    // A new serial even for a resent copy, so it is never mistaken for the request it was copied
    // from.
    queued.m_serial = m_next_serial++;
    m_active = true;
}

// ---- time ----------------------------------------------------------------------------------------

float cSockTransition::ageSeconds(std::uint32_t since_ms)
{
    // Unsigned difference: right across the wrap of the millisecond counter.
    return static_cast<float>(static_cast<std::uint32_t>(m_clock.nowMs() - since_ms)) / 1000.0f;
}

bool cSockTransition::expired(std::uint32_t since_ms)
{
    // The unsigned difference holds across the counter's wrap: from 4294967290 to 10 it is 16 ms.
    // Exactly 15000 ms already counts as expired.
    return static_cast<std::uint32_t>(m_clock.nowMs() - since_ms) >= kTimeoutMs;
}

void cSockTransition::log(const std::string& line) const
{
    if (!m_log_enabled)
        return;
    // Binary mode keeps the CR LF as written on every platform. A file that cannot be opened just
    // loses the line.
    if (std::FILE* file = std::fopen(m_log_path.c_str(), "ab"))
    {
        std::fputs(line.c_str(), file);
        std::fputs("\r\n", file);
        std::fclose(file);
    }
}

// ---- pump ----------------------------------------------------------------------------------------

void cSockTransition::update()
{
    if (!m_active)
        return;
    // A half-received push is finished first even when requests wait; reading its remaining bytes
    // as an answer would lose the message boundaries.
    if (m_requests.empty() || m_receiving_push)
        receivePushed();
    else
    {
        sRequest& request = m_requests.front();
        if (!m_socket.isOpen())
            connectTransport(request);
        // A request that reaches the front while the connection is already open has not been
        // through connectTransport and is bound here.
        if (!request.m_bound)
            bind(request);
        // The steps below may remove the request from the queue, so the reference must not be used
        // after them.
        if (m_tunnel != Tunnel::None)
            pumpProxy(request);
        else if (m_established)
            processRequest(request);
        else
            firstRequestStep(request);
    }
    updateStatistics();
}

void cSockTransition::connectTransport(sRequest& request)
{
    m_socket.create();
    m_socket.setNonBlocking();
    m_socket.setNoDelay();
    // A non-blocking connect reports "would block"; the outcome shows when the socket becomes writable.
    m_socket.connect(request.m_use_proxy && m_proxy ? *m_proxy : m_server);
    bind(request);
    m_tunnel = Tunnel::None;
    if (request.m_use_proxy && m_proxy)
    {
        const std::string line = "CONNECT " + m_host + ":" + std::to_string(m_port) + " HTTP/1.0\r\n\r\n";
        // A fresh packet, because one left from an earlier connection would keep its write
        // position and sent count.
        request.m_proxy_packet = cSendPacket();
        request.m_proxy_packet.transfer(const_cast<char*>(line.data()),
                                        static_cast<std::uint32_t>(line.size()));
        request.m_proxy_packet.setSocket(m_socket.handle);
        request.m_proxy_packet.m_start_ms = m_clock.nowMs();
        request.m_proxy_sent = request.m_proxy_open = false;
        m_proxy_reply.clear();
        m_tunnel = Tunnel::Sending;
    }
}

void cSockTransition::bind(sRequest& request)
{
    // A request on a new connection is sent again from its first byte.
    request.m_packet.setSocket(m_socket.handle);
    request.m_proxy_packet.setSocket(m_socket.handle);
    request.m_answer_packet.setSocket(m_socket.handle);
    request.m_packet.rewind();
    // Both the send time-out and the measured delay count from here, unless a proxy tunnel
    // restarts the clock when it opens.
    request.m_packet.m_start_ms = m_clock.nowMs();
    request.m_setup_ms = m_clock.nowMs();
    request.m_sent = false;
    request.m_writable = false;
    request.m_bound = true;
}

void cSockTransition::startWaiting(sRequest& request)
{
    request.m_sent = true;
    // Without the reset, a packet completed earlier would report its old message as the new answer
    // at once.
    request.m_answer_packet.reset();
    request.m_answer_packet.setSocket(m_socket.handle);
    request.m_answer_packet.m_wait_start_ms = m_clock.nowMs();
}

void cSockTransition::pumpProxy(sRequest& request)
{
    // Sending the CONNECT line and waiting for the reply share one start time, so both together
    // get 15 seconds.
    if (m_tunnel == Tunnel::Sending)
    {
        if (m_socket.canWrite())
        {
            const int sent = request.m_proxy_packet.sendPending();
            if (sent == 1)
            {
                request.m_proxy_sent = true;
                m_tunnel = Tunnel::Reading;
            }
            else if (sent < 0)
                transportError(request.m_proxy_packet.getError());
        }
        else if ((m_socket.error != 0 && m_socket.error != SockError::kWouldBlock) ||
                 expired(request.m_proxy_packet.m_start_ms))
            onTimeout();
        return;
    }

    if (!m_socket.canRead())
    {
        if (expired(request.m_proxy_packet.m_start_ms))
            onTimeout();
        return;
    }
    // One byte at a time, so that nothing after the reply's blank line is taken from the server.
    char byte = 0;
    // Reads until the socket has no more for now; m_proxy_reply keeps the partial reply for the
    // next update.
    for (;;)
    {
        const long got = m_socket.receive(&byte, 1);
        if (got == 0 || (got < 0 && m_socket.error != SockError::kWouldBlock))
        {
            log("proxy closed the connection before the tunnel was open");
            transportError(got == 0 ? SockError::kConnectionReset : m_socket.error);
            return;
        }
        if (got < 0)
            return;
        m_proxy_reply += byte;
        if (m_proxy_reply.size() >= 4 && m_proxy_reply.compare(m_proxy_reply.size() - 4, 4, "\r\n\r\n") == 0)
            break;
        if (m_proxy_reply.size() >= kMaxProxyReply)
        {
            log("proxy reply too long");
            transportError(0);
            return;
        }
    }
    // In a status line such as "HTTP/1.0 200 OK", the four characters from index 8 are " 200".
    const std::string status = m_proxy_reply.substr(0, m_proxy_reply.find("\r\n"));
    // "HTTP/1.x 200 ..." opens the tunnel; anything else is a refusal.
    const bool accepted =
        status.rfind("HTTP/1.", 0) == 0 && status.size() >= 12 && status.compare(8, 4, " 200") == 0;
    if (!accepted)
    {
        log("proxy refused: " + status);
        transportError(0);
        return;
    }
    request.m_proxy_open = true;
    m_tunnel = Tunnel::None;
    // The request's own clock starts again, so the time spent on the tunnel counts neither towards
    // its time-out nor its delay.
    request.m_packet.m_start_ms = m_clock.nowMs();
}

// Differs from processRequest in how a lost connection is treated: it is reported to the request's
// answer callback as no answer, and the request is dropped or resent, instead of emptying the
// queue through transportError.
void cSockTransition::firstRequestStep(sRequest& request)
{
    if (!m_first_sent)
    {
        if (m_socket.canWrite())
        {
            request.m_writable = true;
            const int sent = request.m_packet.sendPending();
            if (sent == 1)
            {
                m_first_sent = true;
                startWaiting(request);
            }
            else if (sent < 0)
            {
                // Set before the callback runs, so that code called from it already sees the first
                // request as settled.
                m_established = true;
                abandonFront();
            }
        }
        else if ((m_socket.error != 0 && m_socket.error != SockError::kWouldBlock) ||
                 expired(request.m_packet.m_start_ms))
        {
            m_established = true;
            abandonFront();
        }
        return;
    }

    cRecvPacket& packet = request.m_answer_packet;
    if (!m_socket.canRead())
    {
        // The time-out is looked at only when there is nothing to read, so an answer that is
        // already there is still taken.
        if (expired(packet.m_wait_start_ms))
        {
            m_established = true;
            onTimeout();
        }
        return;
    }
    const int got = packet.receiveFramed();
    if (got == 1)
    {
        if (packet.getLength() == 0)
        {
            // Closed before answering: the first request has no answer.
            m_established = true;
            abandonFront();
            return;
        }
        // The kind byte tells a pushed message from the answer, as for every later request.
        if (packet.body()[0] == 0)
        {
            // A pushed message does not settle the first request; only a kind byte of 0 does.
            m_established = true;
            if (packet.getLength() == 1)
                m_first_answer = false;
        }
        answer(request, &packet);
    }
    else if (got < 0 || isConnectionLost(packet.getError()))
    {
        m_established = true;
        abandonFront();
    }
}

void cSockTransition::processRequest(sRequest& request)
{
    if (!request.m_sent)
    {
        // The socket also becomes writable when the connect has finished, so this test covers both
        // the connect and room for more bytes.
        if (m_socket.canWrite())
        {
            request.m_writable = true;
            const int sent = request.m_packet.sendPending();
            if (sent == 1)
                startWaiting(request);
            else if (sent < 0)
                transportError(request.m_packet.getError());
        }
        else if (m_socket.error != 0 && m_socket.error != SockError::kWouldBlock)
            transportError(m_socket.error); // the connection could not be made (refused, unreachable)
        else if (expired(request.m_packet.m_start_ms))
            onTimeout();
        return;
    }

    cRecvPacket& packet = request.m_answer_packet;
    if (!m_socket.canRead())
    {
        if (expired(packet.m_wait_start_ms))
            onTimeout();
        return;
    }
    const int got = packet.receiveFramed();
    if (got == 1)
    {
        if (packet.getLength() > 0)
        {
            answer(request, &packet);
            return;
        }
        // The server closed the connection instead of answering.
        const bool resend = request.m_resend;
        // Taken now because the callback inside noAnswer may remove the request.
        const std::uint64_t serial = request.m_serial;
        noAnswer();
        if (resend)
            dropOrResendFront(serial);
    }
    else if (got < 0 || isConnectionLost(packet.getError()))
        transportError(packet.getError());
}

void cSockTransition::answer(sRequest& request, cRecvPacket* packet)
{
    std::uint8_t kind = 0;
    // Reading the kind byte also leaves the packet positioned at the first byte of the content,
    // where the callbacks expect it.
    if (packet)
        packet->transfer(&kind, 1);
    if (kind != 0)
    {
        // Pushed while the request waits: it keeps waiting. The packet is made ready for the next message
        // whether or not anyone listens.
        if (m_push_callback)
            m_push_callback(kind, *packet);
        // The wait start time is not touched, so pushed messages do not extend the request's 15
        // seconds.
        packet->reset();
        return;
    }
    // Copied before the callback, which may destroy the request by closing the client.
    const std::uint64_t serial = request.m_serial;
    const std::uint32_t start = request.m_packet.m_start_ms;
    if (AnswerCallback callback = request.m_answer)
        callback(request.m_value1, request.m_value2, packet, 1);
    // The callback may have closed the client or queued more; only this request leaves, before its delay
    // is counted so that the average never counts it twice.
    if (!m_requests.empty() && m_requests.front().m_serial == serial)
        m_requests.pop_front();
    const float delay = ageSeconds(start);
    // The cast cuts the fraction off: 2.7 seconds is logged as 2.
    log("answer: " + std::to_string(static_cast<long>(delay)));
    addSample(delay);
}

// Tells the front request's callback that no answer came, records the delay and closes the
// connection. The request itself stays queued; removing or resending it is left to the caller.
void cSockTransition::noAnswer()
{
    if (!m_requests.empty())
    {
        const sRequest& request = m_requests.front();
        if (AnswerCallback callback = request.m_answer)
            callback(request.m_value1, request.m_value2, nullptr, -1);
    }
    // Tested again because the callback may have emptied the queue.
    if (!m_requests.empty())
    {
        const float delay = ageSeconds(m_requests.front().m_packet.m_start_ms);
        addSample(delay);
        log("no answer: " + std::to_string(static_cast<long>(delay)));
    }
    closeConnection();
}

void cSockTransition::onTimeout()
{
    log("onTimeout");
    if (m_requests.empty())
    {
        closeConnection();
        return;
    }
    const sRequest& request = m_requests.front();
    const std::uint64_t serial = request.m_serial;
    if (AnswerCallback callback = request.m_answer)
        callback(request.m_value1, request.m_value2, nullptr, -1);
    // Answers carry no request number, so the connection has to go: a late answer could otherwise
    // be taken for the next request's.
    closeConnection();
    // A time-out adds no delay sample, unlike noAnswer.
    dropOrResendFront(serial);
}

void cSockTransition::abandonFront()
{
    if (m_requests.empty())
    {
        closeConnection();
        return;
    }
    const std::uint64_t serial = m_requests.front().m_serial;
    noAnswer();
    dropOrResendFront(serial);
}

void cSockTransition::dropOrResendFront(std::uint64_t serial)
{
    // When the callback has already removed the request, another one may be at the front and must
    // be left alone.
    if (m_requests.empty() || m_requests.front().m_serial != serial)
        return;
    if (!m_requests.front().m_resend)
    {
        m_requests.pop_front();
        return;
    }
    // A copy by value, since clearing the queue destroys the original. Every other queued request
    // is discarded too, and only this one reaches the resend callback.
    const sRequest copy = m_requests.front();
    m_requests.clear();
    if (m_resend_callback)
        m_resend_callback(copy);
}

int cSockTransition::transportError(int error)
{
    const bool lost = isConnectionLost(error);
    log(lost ? "connection lost" : "transport error " + std::to_string(error));
    // Closing and clearing come before the callback, so requests it queues survive and get a new
    // connection. The discarded requests get no answer callback; the error callback is the only
    // notice.
    closeConnection();
    m_requests.clear();
    return m_error_callback ? m_error_callback(lost ? 1 : 0) : 0;
}

void cSockTransition::receivePushed()
{
    m_receiving_push = true;
    if (!m_socket.isOpen())
    {
        m_receiving_push = false;
        return;
    }
    // A different handle means a new connection, on which the remains of an older message would
    // spoil the framing.
    if (m_push_packet.getSocket() != m_socket.handle)
    {
        m_push_packet.setSocket(m_socket.handle);
        m_push_packet.reset();
    }
    if (!m_socket.canRead())
    {
        // Between messages this becomes false, which lets update turn to queued requests again.
        m_receiving_push = m_push_packet.isPartlyReceived();
        return;
    }
    const int got = m_push_packet.receiveFramed();
    if (got == 0)
    {
        // Otherwise the flag stays true and the next update carries on with the same message.
        if (isConnectionLost(m_push_packet.getError()))
            m_receiving_push = false;
        return;
    }
    if (got < 0)
    {
        // Closed or reset inside a message: the part received is thrown away.
        log("connection lost inside a pushed message");
        closeConnection();
        return;
    }
    if (m_push_packet.getLength() == 0)
    {
        log("receive zero size packet, order to close");
        closeConnection();
        return;
    }
    // Cleared before the callbacks, since the message is complete and they may ask or queue.
    m_receiving_push = false;
    std::uint8_t kind = 0;
    m_push_packet.transfer(&kind, 1);
    if (kind != 0)
    {
        if (m_push_callback)
            m_push_callback(kind, m_push_packet);
        m_push_packet.reset();
        return;
    }
    // An answer arriving here belongs to the front request only when that request has been sent.
    if (!m_requests.empty() && m_requests.front().m_sent)
    {
        // Back to the start, because answer reads the kind byte itself.
        m_push_packet.seek(0);
        answer(m_requests.front(), &m_push_packet);
    }
    else
        log("answer with no request waiting, dropped");
    m_push_packet.reset();
}

void cSockTransition::closeConnection()
{
    if (m_socket.isOpen())
        m_socket.close();
    m_tunnel = Tunnel::None;
    m_receiving_push = false;
    // The next connection may get the same handle number, so -1 makes sure receivePushed sees it
    // as new.
    m_push_packet.setSocket(-1);
    m_push_packet.reset();
    for (sRequest& request : m_requests)
        request.m_bound = false;
}

// ---- delay statistics ----------------------------------------------------------------------------

void cSockTransition::updateStatistics()
{
    const iTime* time = iTime::getInstance();
    m_countdown -= time ? time->getDelta() : 0.0f;
    if (m_countdown <= 0.0f)
    {
        // Adding the period carries the overshoot over: with a period of 10, a countdown at -0.03
        // becomes 9.97, so long frames do not make the interval drift.
        m_countdown += m_period;
        recomputeAverage();
    }
}

void cSockTransition::addSample(float seconds)
{
    // Keeps the write inside m_samples; recomputing sets the count to 0, so later samples start at
    // index 0 again.
    if (m_sample_count >= kMaxSamples)
    {
        recomputeAverage();
        return;
    }
    m_samples[m_sample_count++] = seconds;
}

void cSockTransition::recomputeAverage()
{
    float sum = 0.0f;
    int count = m_sample_count;
    for (int i = 0; i < m_sample_count; ++i)
        sum += m_samples[i];
    // A front request still under way counts with its age so far, so a stall shows before its
    // answer comes: samples of 1 and 2 and an age of 6 give 9 / 3 = 3.
    if (!m_requests.empty() && m_requests.front().m_writable)
    {
        sum += ageSeconds(m_requests.front().m_packet.m_start_ms);
        ++count;
    }
    // With nothing to average, the previous value stays and a division by zero is avoided.
    if (count > 0)
        m_average_delay = sum / count;
    m_sample_count = 0;
}

} // namespace Engine
