/*
 * Runs cSockTransition against real loopback servers, some behind a proxy, while its time comes
 * from a fake clock moved by hand. A test starts a server with a script, makes the client with
 * connectTo, queues framed bodies with request, and then pumps update until the queue or the
 * reports reach the state it waits for. The first body byte of an incoming message decides its
 * way: 0 is an answer for the request at the front of the queue, other kinds go to the push
 * callback. The callbacks record into Reports through g_reports.
 */
#include "engine/devices/cSockTransition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/kernel/cLogic.h"
#include "engine/kernel/cTimer.h"
#include "platform/FakeClock.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TempDir.h"

namespace
{

using Engine::cSockTransition;
using test::net::frame;
using test::net::LoopbackProxy;
using test::net::LoopbackServer;
using test::net::Peer;

// What the client reported, in order.
struct Reports
{
    std::vector<std::string> events;
    std::vector<std::string> answers; // bodies after the kind byte
    int resent = 0;
};
// None of the callbacks receives a pointer to the fixture, so they reach its reports through this
// global, which is valid from SetUp to the end of TearDown.
Reports* g_reports = nullptr;

// Reads from the current position to the end. The client has already consumed the kind byte when
// it calls back, so a push of kind 5 with "news" yields just the text.
std::string rest(cSockTransition::cRecvPacket& packet)
{
    const int left = packet.getLength() - packet.getPosition();
    std::string out(std::size_t(left > 0 ? left : 0), '\0');
    packet.transfer(out.data(), std::uint32_t(out.size()));
    return out;
}

// value1 is the name given to request, so an event shows which request was answered. The packet
// can be null, as the check allows, and then the event is recorded with no entry in answers.
void onAnswer(void* value1, void*, cSockTransition::cRecvPacket* packet, int code)
{
    g_reports->events.push_back("answer " + std::string(static_cast<const char*>(value1)) + " " +
                                std::to_string(code));
    if (packet)
        g_reports->answers.push_back(rest(*packet));
}
// In these tests lost is 1 when the connection broke off inside an answer, and 0 when a proxy
// refused or a reconnection failed.
int onError(int lost)
{
    g_reports->events.push_back("error " + std::to_string(lost));
    return 0;
}
void onPush(std::uint8_t kind, cSockTransition::cRecvPacket& packet)
{
    g_reports->events.push_back("push " + std::to_string(kind) + " " + rest(packet));
}
// The length counts the whole framed request, so a six-letter body gives "resend 8".
void onResend(const cSockTransition::sRequest& request)
{
    ++g_reports->resent;
    g_reports->events.push_back("resend " + std::to_string(request.m_packet.getLength()));
}

// A client on the fake clock, logging into a temporary folder, with every callback recorded.
class SockTransition : public ::testing::Test
{
protected:
    void SetUp() override { g_reports = &reports; }
    void TearDown() override
    {
        // The client first: the servers' threads end when it closes its connections.
        client.reset();
        proxies.clear();
        servers.clear();
        g_reports = nullptr;
    }

    // The servers are held by unique_ptr, so the returned reference stays valid when the vector
    // grows. The script runs for each of the given connections and receives its index, starting at
    // 0.
    LoopbackServer& serve(LoopbackServer::Script script, int connections = 1)
    {
        return *servers.emplace_back(std::make_unique<LoopbackServer>(std::move(script), connections));
    }
    LoopbackProxy& startProxy(const std::string& status = "HTTP/1.0 200 Connection established")
    {
        return *proxies.emplace_back(std::make_unique<LoopbackProxy>(status));
    }

    // Makes the client without connecting yet, which is why a test can still call setProxy
    // afterwards.
    cSockTransition& connectTo(std::uint16_t port)
    {
        client = std::make_unique<cSockTransition>("127.0.0.1", port, clock);
        // Set before logging is turned on: the default is a relative file name, which would land
        // in the working directory.
        client->setLogPath((dir.path() / "sock_comm_log.txt").string());
        client->setLogEnabled(true);
        client->setAnswerHandlers(onResend, onError, onPush);
        return *client;
    }
    // The client hands name back to onAnswer as a bare pointer, possibly many updates later, so it
    // must outlive the request; the string literals used here do.
    void request(const std::string& body, const char* name = "r", bool resend = false)
    {
        const std::string bytes = frame(body);
        client->addRequest(bytes.data(), std::uint32_t(bytes.size()), onAnswer, const_cast<char*>(name),
                           nullptr, resend);
    }
    // Pumps the client until the condition holds, within a generous bound of iterations.
    bool pumpUntil(const std::function<bool()>& condition, int bound = 100000)
    {
        // The condition is checked before each update, so pumping stops with the first update that
        // makes it true. With 100 microseconds of sleep per turn the bound comes to at least ten
        // seconds, and none of it passes on the fake clock, so waiting does not bring the client's
        // time-out closer.
        for (int i = 0; i < bound; ++i)
        {
            if (condition())
                return true;
            client->update();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return condition();
    }
    bool reported(const std::string& event) const
    {
        for (const std::string& e : reports.events)
            if (e == event)
                return true;
        return false;
    }
    std::string logText() const { return test::readFile(dir.path() / "sock_comm_log.txt"); }
    // The text may follow a prefix but must end its line. Thus "connection lost" is not found in
    // "connection lost inside a pushed message".
    bool logged(const std::string& line) const { return logText().find(line + "\r\n") != std::string::npos; }

    platform::FakeClock clock;
    test::TempDir dir;
    Reports reports;
    std::vector<std::unique_ptr<LoopbackServer>> servers;
    std::vector<std::unique_ptr<LoopbackProxy>> proxies;
    std::unique_ptr<cSockTransition> client;
    // Shared with the servers' threads.
    std::atomic<int> taken{0};
    // Raised by the test once its second request is in the queue; the server's script holds back
    // the rest of a stray answer until then.
    std::atomic<bool> queued{false};
};

// Serves requests: reads each framed request and answers it with kind 0 and the request's body turned
// upper case, after pushing the messages given first.
LoopbackServer::Script echoing(int requests, std::vector<std::string> pushes_first = {})
{
    return [requests, pushes_first](Peer& peer, int)
    {
        for (int i = 0; i < requests; ++i)
        {
            std::string body;
            if (!peer.readFrame(body))
                return;
            for (const std::string& push : pushes_first)
                peer.sendAll(frame(push));
            for (char& c : body)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            peer.sendAll(frame(std::string("\x00", 1) + body));
        }
        // Returning would close the connection, which the client takes as an order to close.
        peer.waitForClose();
    };
}

TEST_F(SockTransition, ExchangesRequestsAndAnswersWithARealServer)
{
    LoopbackServer& server = serve(echoing(2));
    connectTo(server.port());
    request("hello", "first");
    request("again", "second");
    // An empty queue does not prove success, since errors and time-outs empty it too; the events
    // below tell which it was.
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer first 1", "answer second 1"}));
    EXPECT_EQ(reports.answers, (std::vector<std::string>{"HELLO", "AGAIN"}));
    EXPECT_TRUE(client->isEstablished());
    EXPECT_TRUE(client->isFirstAnswer()) << "the first answer was longer than one byte";
    EXPECT_TRUE(logged("answer: 0"));
    client->close();
    EXPECT_FALSE(client->isActive());
}

// echoing sends the push before each answer, so it shows up twice, each time ahead of the answer
// and without taking the request off the queue.
TEST_F(SockTransition, APushWhileARequestWaitsGoesToThePushCallbackAndTheRequestKeepsWaiting)
{
    LoopbackServer& server = serve(echoing(2, {std::string("\x05", 1) + "news"}));
    connectTo(server.port());
    request("a", "first");
    request("b", "second");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events,
              (std::vector<std::string>{"push 5 news", "answer first 1", "push 5 news", "answer second 1"}));
    EXPECT_EQ(reports.answers, (std::vector<std::string>{"A", "B"}));
}

// A second setAnswerHandlers call replaces the first, here with no push callback. The unread push
// must not spill into the next message: the answer still comes out as X.
TEST_F(SockTransition, APushWithoutACallbackStillLeavesThePacketReadyForTheAnswer)
{
    LoopbackServer& server = serve(echoing(1, {std::string("\x07", 1) + "ignored"}));
    connectTo(server.port());
    client->setAnswerHandlers(onResend, onError, nullptr);
    request("x");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer r 1"}));
    EXPECT_EQ(reports.answers, (std::vector<std::string>{"X"}));
}

// The answer is the kind byte and nothing else, so it is still delivered with code 1 but carries
// an empty rest.
TEST_F(SockTransition, AOneByteFirstAnswerClearsTheFirstAnswerFlag)
{
    LoopbackServer& server = serve(
        [](Peer& peer, int)
        {
            std::string body;
            peer.readFrame(body);
            peer.sendAll(frame(std::string("\x00", 1)));
            peer.waitForClose();
        });
    connectTo(server.port());
    request("hi");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_FALSE(client->isFirstAnswer());
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer r 1"}));
}

TEST_F(SockTransition, PushedMessagesArriveWhileNoRequestIsQueued)
{
    LoopbackServer& server = serve(
        [](Peer& peer, int)
        {
            std::string body;
            peer.readFrame(body);
            peer.sendAll(frame(std::string("\x00", 1) + "ok"));
            // Two pushes, the second arriving in pieces, its length split.
            peer.sendAll(frame("\x03"
                               "one"));
            const std::string second = frame("\x04"
                                             "two");
            for (char c : second)
                peer.sendAll(std::string(1, c));
            peer.waitForClose();
        });
    connectTo(server.port());
    request("hello");
    ASSERT_TRUE(pumpUntil([&] { return reports.events.size() == 3; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer r 1", "push 3 one", "push 4 two"}));
}

TEST_F(SockTransition, TheServerClosingBetweenMessagesIsTheOrderToClose)
{
    LoopbackServer& server = serve(
        [](Peer& peer, int)
        {
            std::string body;
            peer.readFrame(body);
            peer.sendAll(frame(std::string("\x00", 1) + "bye"));
        });
    connectTo(server.port());
    request("hello");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0 && !client->isConnected(); }));
    EXPECT_TRUE(logged("receive zero size packet, order to close"));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer r 1"}));
}

// Losing a half-received push is only logged, with neither a push nor an error callback, and the
// client stays usable: the next request opens a new connection by itself.
TEST_F(SockTransition, SurvivesTheServerClosingInsideAPushedMessageAndReconnectsForTheNextRequest)
{
    LoopbackServer& server = serve(
        [](Peer& peer, int connection)
        {
            std::string body;
            if (!peer.readFrame(body))
                return;
            peer.sendAll(frame(std::string("\x00", 1) + "first"));
            if (connection == 0)
            {
                // A push announced as 10 bytes, cut after 3.
                peer.sendAll(std::string("\x0A\x00\x06"
                                         "ab",
                                         5));
                return;
            }
            peer.waitForClose();
        },
        2);
    connectTo(server.port());
    request("one", "one");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0 && !client->isConnected(); }));
    EXPECT_TRUE(logged("connection lost inside a pushed message"));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer one 1"})) << "no push from the cut message";

    request("two", "two");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer one 1", "answer two 1"}));
}

TEST_F(SockTransition, TheServerClosingInsideAnAnswerIsALostConnection)
{
    LoopbackServer& server = serve(
        [](Peer& peer, int)
        {
            std::string body;
            peer.readFrame(body);
            peer.sendAll(frame(std::string("\x00", 1) + "first"));
            peer.readFrame(body);
            // Length 0x20 announces 32 bytes, but only 8 follow: the kind 0 and seven letters.
            peer.sendAll(std::string("\x20\x00\x00"
                                     "partial",
                                     10));
        });
    connectTo(server.port());
    request("a", "first");
    request("b", "second");
    request("c", "third");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    // One error report covers both waiting requests; neither second nor third gets an answer
    // callback of its own.
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer first 1", "error 1"}))
        << "the error callback is the report; the queue is emptied";
    EXPECT_FALSE(client->isConnected());
    EXPECT_TRUE(logged("connection lost"));
}

// Before any answer has come in, a reset goes to the request's own callback with code -1. After an
// earlier answer, as in the test above, a lost connection goes to the error callback instead.
TEST_F(SockTransition, AResetOfTheFirstRequestIsReportedAsNoAnswer)
{
    LoopbackServer& server = serve(
        [](Peer& peer, int)
        {
            std::string body;
            peer.readFrame(body);
            peer.reset();
        });
    connectTo(server.port());
    request("hello");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer r -1"}));
    EXPECT_TRUE(client->isEstablished());
    EXPECT_FALSE(client->isConnected());
    EXPECT_TRUE(logged("no answer: 0"));
}

// Time-outs: the server takes the request and never answers; the fake clock passes the 15 seconds.
struct TimeoutCase
{
    const char* name;
    bool after_first; // the silent request comes after a first one was answered
    // The request is also handed to the resend callback after its -1 answer.
    bool resend;
};

class SockTimeouts : public SockTransition, public ::testing::WithParamInterface<TimeoutCase>
{
};

TEST_P(SockTimeouts, NoAnswerWithinFifteenSecondsIsReportedAndTheConnectionClosed)
{
    const TimeoutCase& c = GetParam();
    LoopbackServer& server = serve(
        [this, c](Peer& peer, int)
        {
            std::string body;
            if (c.after_first)
            {
                peer.readFrame(body);
                peer.sendAll(frame(std::string("\x00", 1) + "ok"));
            }
            peer.readFrame(body);
            ++taken;
            peer.waitForClose();
        });
    connectTo(server.port());
    if (c.after_first)
    {
        request("first", "first");
        ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    }
    request("silent", "silent", c.resend);
    // Both sides must agree before the clock moves: the client has sent the request and the server
    // has read it. The fifteen seconds then run from a known moment.
    ASSERT_TRUE(pumpUntil([&] { return client->isFrontSent() && taken == 1; }));
    // 14999 ms is one short of the limit, so even repeated updates must leave the connection open;
    // the next millisecond makes 15000 and a single update acts on it.
    clock.advance(14999);
    for (int i = 0; i < 20; ++i)
        client->update();
    EXPECT_TRUE(client->isConnected()) << "not yet";
    clock.advance(1);
    client->update();
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(client->getQueueLength(), 0u);
    EXPECT_TRUE(logged("onTimeout"));
    std::vector<std::string> expected;
    if (c.after_first)
        expected.push_back("answer first 1");
    expected.push_back("answer silent -1");
    if (c.resend)
        expected.push_back("resend " + std::to_string(frame("silent").size()));
    EXPECT_EQ(reports.events, expected);
}

INSTANTIATE_TEST_SUITE_P(SockTransition, SockTimeouts,
                         ::testing::Values(TimeoutCase{"FirstRequest", false, false},
                                           TimeoutCase{"LaterRequest", true, false},
                                           TimeoutCase{"LaterRequestResent", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SockTransition, AnAnswerWithNoRequestWaitingNeverDropsTheQueuedRequest)
{
    LoopbackServer& server = serve(
        [this](Peer& peer, int)
        {
            std::string body;
            peer.readFrame(body);
            peer.sendAll(frame(std::string("\x00", 1) + "first"));
            // A stray answer, its first bytes now and the rest once the client has a request queued.
            const std::string stray = frame(std::string("\x00", 1) + "stray");
            // These three bytes are the length and the kind, enough for the client to begin
            // receiving while its queue is empty.
            peer.sendAll(stray.substr(0, 3));
            for (int i = 0; i < test::net::kPatienceMs && !queued; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            peer.sendAll(stray.substr(3));
            peer.readFrame(body);
            peer.sendAll(frame(std::string("\x00", 1) + "second"));
            peer.waitForClose();
        });
    connectTo(server.port());
    request("one", "one");
    // Waiting for isReceivingPush makes sure the stray message was begun before the second request
    // is queued; otherwise the mix-up being tested might not arise.
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0 && client->isReceivingPush(); }));
    request("two", "two");
    queued = true;
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer one 1", "answer two 1"}));
    EXPECT_EQ(reports.answers, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(logged("answer with no request waiting, dropped"));
}

TEST_F(SockTransition, GoesThroughAnHttpProxyWithAConnectLine)
{
    LoopbackServer& server = serve(echoing(1));
    LoopbackProxy& proxy = startProxy();
    connectTo(server.port());
    client->setProxy("127.0.0.1", proxy.port());
    request("tunnel");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer r 1"}));
    EXPECT_EQ(reports.answers, (std::vector<std::string>{"TUNNEL"}));
    EXPECT_EQ(proxy.head(), "CONNECT 127.0.0.1:" + std::to_string(server.port()) + " HTTP/1.0\r\n\r\n");
    client->close();
}

TEST_F(SockTransition, AProxyThatRefusesIsATransportError)
{
    LoopbackProxy& proxy = startProxy("HTTP/1.0 403 Forbidden");
    // The client never gets past the proxy, so the port needs no server behind it. The refusal is
    // error 0 even for a first request, unlike a direct connection that is refused.
    connectTo(4);
    client->setProxy("127.0.0.1", proxy.port());
    request("tunnel");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"error 0"}));
    EXPECT_TRUE(logged("proxy refused: HTTP/1.0 403 Forbidden"));
    EXPECT_FALSE(client->isConnected());
}

TEST_F(SockTransition, AFirstConnectionRefusedIsNoAnswer)
{
    std::uint16_t closed_port = 0;
    {
        // Opened just to learn a free port; once it is gone nothing listens there and connecting
        // is refused.
        LoopbackServer gone([](Peer&, int) {}, 0);
        closed_port = gone.port();
    }
    connectTo(closed_port);
    request("anyone");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer r -1"}));
    EXPECT_FALSE(client->isConnected());
}

TEST_F(SockTransition, AReconnectionRefusedIsATransportErrorAtOnce)
{
    LoopbackServer& server = serve(
        [](Peer& peer, int)
        {
            std::string body;
            peer.readFrame(body);
            peer.sendAll(frame(std::string("\x00", 1) + "once"));
        });
    connectTo(server.port());
    request("first", "first");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0 && !client->isConnected(); }));
    // server refers to a destroyed object from here on. With its port closed, the reconnection for
    // the next request is refused.
    servers.clear(); // the server is gone for good
    request("second", "second");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer first 1", "error 0"}))
        << "reported without waiting out the time-out (the fake clock never moved)";
}

TEST_F(SockTransition, AnInvalidHostIsRefusedWhenTheClientIsMade)
{
    EXPECT_THROW(cSockTransition("example.org", 80, clock), std::invalid_argument);
    // A constructor that threw leaves no instance registered; the fixture's own client is not made
    // in this test.
    EXPECT_EQ(cSockTransition::getInstance(), nullptr);
    cSockTransition ok("10.0.0.1", 80, clock);
    EXPECT_THROW(ok.setProxy("proxy.local", 3128), std::invalid_argument);
    EXPECT_EQ(ok.getLogPath(), "sock_comm_log.txt");
}

TEST_F(SockTransition, NothingIsLoggedWhileLoggingIsOff)
{
    LoopbackServer& server = serve(echoing(1));
    connectTo(server.port());
    client->setLogEnabled(false);
    request("quiet");
    ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "sock_comm_log.txt"));
}

TEST_F(SockTransition, TheEleventhDelayOfAPeriodRecomputesTheAverageFromTheTenHeld)
{
    constexpr int kRequests = 11;
    LoopbackServer& server = serve(echoing(kRequests));
    connectTo(server.port());
    // Long enough that the period cannot end during the test: the clock moves 6.6 seconds in
    // total, against 1000.
    client->setStatisticsPeriod(1000.0f);
    for (int i = 1; i <= kRequests; ++i)
    {
        request("d");
        // Sent and answered by the server; the client sees the answer only after the clock has moved.
        ASSERT_TRUE(pumpUntil([&] { return client->isFrontSent(); }));
        clock.advance(std::uint32_t(i * 100));
        ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
        // The first ten delays are held. The eleventh finds ten already there, so those are
        // averaged, (0.1 + ... + 1.0) / 10 = 0.55, and the count returns to 0; the 1.1 s itself is
        // not part of that average.
        EXPECT_EQ(client->getSampleCount(), i == kRequests ? 0 : i);
    }
    EXPECT_NEAR(client->getAverageDelay(), 0.55f, 1e-4) << "0.1 ... 1.0 s";
}

TEST_F(SockTransition, EachStatisticsPeriodAveragesTheDelaysOfItsAnswers)
{
    LoopbackServer& server = serve(echoing(2));
    connectTo(server.port());
    Engine::cTimer timer(clock);
    client->setStatisticsPeriod(1.0f);
    for (std::uint32_t delay_ms : {200u, 400u})
    {
        request("d");
        ASSERT_TRUE(pumpUntil([&] { return client->isFrontSent(); }));
        clock.advance(delay_ms);
        ASSERT_TRUE(pumpUntil([&] { return client->getQueueLength() == 0; }));
    }
    EXPECT_EQ(client->getSampleCount(), 2);
    EXPECT_EQ(client->getAverageDelay(), 0.0f) << "not before the period ends";
    // Frames of the frame clock run the period down.
    int frames = 0;
    // At 50 ms per frame the one-second period takes about 20 frames; 40 is just a stop for a
    // period that never ends.
    for (; frames < 40 && client->getSampleCount() > 0; ++frames)
    {
        clock.advance(50);
        // The timer moves first, so the client's update sees the time of this frame.
        timer.update();
        client->update();
    }
    EXPECT_EQ(client->getSampleCount(), 0);
    EXPECT_GE(frames, 19) << "about a second of 50 ms frames";
    EXPECT_NEAR(client->getAverageDelay(), 0.3f, 1e-4);
}

TEST_F(SockTransition, TheLogicFramePumpsTheClient)
{
    LoopbackServer& server = serve(echoing(1));
    connectTo(server.port());
    Engine::cTimer timer(clock);
    Engine::cLogic logic;
    request("frame");
    for (int i = 0; i < 100000 && client->getQueueLength() > 0; ++i)
    {
        // update is not called here and logic is never given the client, so frame has to find and
        // pump it by itself.
        logic.frame();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_EQ(reports.events, (std::vector<std::string>{"answer r 1"}));
}

} // namespace
