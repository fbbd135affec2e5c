/*
 * Checks the framed stream packets over a connected pair of local sockets, then the address and
 * error-code helpers. A message on the wire is a two-byte length, low byte first, followed by that
 * many body bytes. The fixture gives sender and receiver the same non-blocking end, while a test
 * plays the peer with put, take and closeTheirs on the blocking end. Receiving runs in steps that
 * return 1 for a finished message, 0 for more needed and -1 for a lost connection. The receiver
 * reports progress through state: 0 unfinished, 1 complete, 2 read to the end.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/cNetAddrIn.h"
#include "engine/devices/cSockRecvPacket.h"
#include "engine/devices/cSockSendPacket.h"
#include "engine/devices/sSocket.h"
#include "platform/net/TcpSocket.h"
#include "tests/platform/net/LoopbackServer.h"

namespace
{

using Engine::cSockRecvPacket;
using Engine::cSockSendPacket;
using test::net::frame;

// Two connected stream sockets: the packet's end (non-blocking) and the test's end.
class SocketPair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        mine = fds[0];
        theirs = fds[1];
        int error = 0;
        // Only this end is non-blocking: with nothing to read, receiveFramed has to come back with
        // 0 instead of hanging the test.
        ASSERT_TRUE(platform::net::setNonBlocking(mine, error));
        receiver.reset();
        state = 0;
        receiver.setSocket(mine);
        receiver.setOwnerState(&state);
        sender.setSocket(mine);
    }
    void TearDown() override
    {
        if (mine >= 0)
            close(mine);
        closeTheirs();
    }
    void closeTheirs()
    {
        if (theirs >= 0)
            close(theirs);
        theirs = -1;
    }
    void put(const std::string& bytes)
    {
        ASSERT_EQ(write(theirs, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    std::string take(std::size_t count)
    {
        std::string out(count, '\0');
        const ssize_t got = read(theirs, out.data(), count);
        out.resize(got > 0 ? std::size_t(got) : 0);
        return out;
    }
    // Read steps until one reports something other than "more needed", at most bound steps.
    int receiveAll(int bound = 16)
    {
        for (int i = 0; i < bound; ++i)
            if (const int result = receiver.receiveFramed(); result != 0)
                return result;
        return 0;
    }
    // Copies from the current position, so it yields the whole body only while the position is
    // still 0; it also leaves the packet read to the end.
    std::string bodyOf(cSockRecvPacket& packet)
    {
        std::string out(std::size_t(packet.getLength()), '\0');
        packet.transfer(out.data(), std::uint32_t(out.size()));
        return out;
    }

    int mine = -1;
    int theirs = -1;
    int state = 0;
    cSockRecvPacket receiver;
    cSockSendPacket sender;
};

// ---- send packet ---------------------------------------------------------------------------------

TEST(SockSendPacket, GrowsAsWrittenAndKeepsTheHighestPositionAsItsLength)
{
    cSockSendPacket packet;
    std::uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    packet.transfer(ten, 10);
    EXPECT_EQ(packet.getLength(), 10);
    // Growth leaves room to spare: 10 bytes needed plus 256 gives 266, and the seek to 1000 in the
    // next test gives 1256 the same way.
    EXPECT_GE(packet.getCapacity(), 266u);
    packet.seek(2);
    std::uint8_t two[2] = {0xAA, 0xBB};
    packet.transfer(two, 2);
    EXPECT_EQ(packet.getPosition(), 4);
    EXPECT_EQ(packet.getLength(), 10);
    packet.transfer(two, 0);
    EXPECT_EQ(packet.getPosition(), 4);
    EXPECT_FALSE(packet.isReading());
}

TEST(SockSendPacket, SeekingPastTheBufferGrowsItWithoutChangingTheLength)
{
    cSockSendPacket packet;
    packet.seek(1000);
    EXPECT_GE(packet.getCapacity(), 1256u);
    EXPECT_EQ(packet.getLength(), 0);
    std::uint8_t byte = 7;
    packet.transfer(&byte, 1);
    // The seek alone left the length at 0; one byte written at 1000 makes it 1001, so the gap
    // counts as part of the message.
    EXPECT_EQ(packet.getLength(), 1001);
}

TEST_F(SocketPair, SendsExactlyTheBytesWrittenNothingAdded)
{
    const std::string message = frame(std::string("\x00hello", 6));
    sender.transfer(const_cast<char*>(message.data()), std::uint32_t(message.size()));
    EXPECT_EQ(sender.sendPending(), 1);
    EXPECT_EQ(take(64), message);
    EXPECT_EQ(sender.sendPending(), 1) << "nothing pending";
    EXPECT_EQ(sender.getSentCount(), message.size());
}

// Writing to a closed peer fails with EPIPE, which mapErrno turns into the same code as
// ECONNRESET. POSIX also raises SIGPIPE for such a write unless it is suppressed, so merely
// reaching the check needs the signal kept away.
TEST_F(SocketPair, SendingToAClosedPeerIsAResetNotAStall)
{
    std::string bytes(64, 'x');
    sender.transfer(bytes.data(), 64);
    closeTheirs();
    EXPECT_EQ(sender.sendPending(), -1);
    EXPECT_EQ(sender.getError(), Engine::SockError::kConnectionReset);
}

// Without a socket the result is 0 rather than -1, so getError is what reveals that something
// failed.
TEST(SockSendPacket, SendingOnNoSocketTakesNothing)
{
    cSockSendPacket packet;
    std::uint8_t byte = 1;
    packet.transfer(&byte, 1);
    EXPECT_EQ(packet.sendPending(), 0);
    EXPECT_NE(packet.getError(), 0);
}

// ---- receive packet ------------------------------------------------------------------------------

struct Chunking
{
    const char* name;
    // The sum must stay below the 15 bytes of the framed stream (2 of length, 13 of body), so that
    // the last put still completes the message; cuts of 2, 3 and 5 leave it 5 bytes.
    std::vector<std::size_t> cuts; // sizes of the pieces the stream arrives in; the rest comes last
};

class ChunkedArrival : public SocketPair, public ::testing::WithParamInterface<Chunking>
{
};

TEST_P(ChunkedArrival, CompletesOnlyWithTheLastByteOfTheBody)
{
    const std::string body = std::string("\x00", 1) + "twelve bytes";
    const std::string stream = frame(body);
    std::size_t at = 0;
    for (std::size_t cut : GetParam().cuts)
    {
        put(stream.substr(at, cut));
        at += cut;
        EXPECT_EQ(receiveAll(), 0) << "after " << at << " bytes";
        EXPECT_TRUE(receiver.isPartlyReceived());
        EXPECT_EQ(state, 0);
    }
    put(stream.substr(at));
    ASSERT_EQ(receiveAll(), 1);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(receiver.getLength(), int(body.size()));
    EXPECT_EQ(receiver.getPosition(), 0);
    EXPECT_EQ(bodyOf(receiver), body);
    EXPECT_EQ(state, 2) << "read to the end";
}

INSTANTIATE_TEST_SUITE_P(SockRecvPacket, ChunkedArrival,
                         ::testing::Values(Chunking{"Whole", {}}, Chunking{"LengthSplit", {1}},
                                           Chunking{"LengthThenBody", {2}},
                                           Chunking{"BodyInPieces", {2, 3, 5}},
                                           Chunking{"ByteByByte", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocketPair, AZeroLengthIsSkipped)
{
    // The literal is split after \x05 because a hex escape would go on to swallow the letters a, b
    // and c as digits.
    put(std::string("\x00\x00", 2) + frame("\x05"
                                           "abc"));
    ASSERT_EQ(receiveAll(), 1);
    EXPECT_EQ(bodyOf(receiver), "\x05"
                                "abc");
}

// The result is 1, not -1. As a zero length on the wire is skipped, a finished message of length 0
// can stand for the peer's close.
TEST_F(SocketPair, ACloseBetweenMessagesIsAnEmptyBody)
{
    closeTheirs();
    ASSERT_EQ(receiveAll(), 1);
    EXPECT_EQ(receiver.getLength(), 0);
    EXPECT_EQ(state, 1);
}

TEST_F(SocketPair, ACloseInsideTheLengthOrTheBodyLosesTheMessage)
{
    for (const std::string& partial : {std::string("\x0A", 1), std::string("\x0A\x00"
                                                                           "abc",
                                                                           5)})
    {
        SCOPED_TRACE(partial.size());
        // The fixture has already opened a pair, so it is closed before SetUp replaces the
        // descriptors; the last pair is left to the fixture's own TearDown.
        TearDown();
        SetUp();
        put(partial);
        EXPECT_EQ(receiveAll(), 0);
        closeTheirs();
        EXPECT_EQ(receiveAll(), -1);
        EXPECT_EQ(receiver.getError(), Engine::SockError::kConnectionReset);
        EXPECT_EQ(state, 0) << "never complete";
    }
}

// Having nothing to read sets an error code yet still returns 0, so callers must judge failure by
// the result and not by getError alone.
TEST_F(SocketPair, NothingToReadYetIsMoreNeeded)
{
    EXPECT_EQ(receiver.receiveFramed(), 0);
    EXPECT_EQ(receiver.getError(), Engine::SockError::kWouldBlock);
    EXPECT_FALSE(receiver.isPartlyReceived());
}

TEST_F(SocketPair, TheLargestLengthIsHeldWhole)
{
    const std::string body(0xFFFF, 'z');
    put(frame(body).substr(0, 2));
    std::atomic<bool> written{false};
    // A blocking write of this body could not finish while nobody reads, so it needs a thread of
    // its own.
    std::thread writer(
        [&]
        {
            put(body);
            written = true;
        });
    // Receive while the writer sends (the body is larger than the socket's buffer); once it is done,
    // what is left already waits in the buffer, however slowly the writer ran.
    int result = 0;
    while (result == 0 && !written)
        result = receiver.receiveFramed();
    writer.join();
    for (int i = 0; i < 1000 && result == 0; ++i)
        result = receiver.receiveFramed();
    ASSERT_EQ(result, 1);
    EXPECT_EQ(receiver.getLength(), 0xFFFF);
    EXPECT_EQ(receiver.body().size(), 0xFFFFu);
}

TEST_F(SocketPair, ReadingPastTheEndCopiesOnlyWhatIsLeft)
{
    put(frame("\x01"
              "xyz"));
    ASSERT_EQ(receiveAll(), 1);
    char kind = 0;
    receiver.transfer(&kind, 1);
    // Zero-filled and longer than the three bytes left, so the untouched part terminates the
    // string compared below.
    char rest[8] = {};
    receiver.transfer(rest, 8);
    EXPECT_EQ(std::string(rest), "xyz");
    EXPECT_TRUE(receiver.isAtEnd());
    EXPECT_EQ(receiver.getPosition(), 4);
    receiver.transfer(rest, 8);
    EXPECT_EQ(receiver.getPosition(), 4);
}

TEST_F(SocketPair, SeekStaysInsideTheBody)
{
    put(frame("abcd"));
    ASSERT_EQ(receiveAll(), 1);
    receiver.seek(2);
    EXPECT_EQ(receiver.getPosition(), 2);
    // A seek beyond the end lands on the last byte, 3 of a 4-byte body, not on the end itself.
    receiver.seek(9);
    EXPECT_EQ(receiver.getPosition(), 3);
}

TEST(SockRecvPacket, SeekingAnEmptyArchiveStaysAtZero)
{
    cSockRecvPacket packet;
    packet.seek(5);
    EXPECT_EQ(packet.getPosition(), 0);
    char byte = 9;
    packet.transfer(&byte, 1);
    EXPECT_EQ(byte, 9) << "nothing to copy";
    EXPECT_TRUE(packet.isReading());
}

TEST_F(SocketPair, AResetMakesItFresh)
{
    put(frame("abc").substr(0, 3));
    receiveAll();
    ASSERT_TRUE(receiver.isPartlyReceived());
    receiver.reset();
    EXPECT_FALSE(receiver.isPartlyReceived());
    EXPECT_EQ(receiver.getLength(), 0);
    // body() spans the buffer here, not the received bytes: getLength is 0 while it holds
    // kInitialCapacity.
    EXPECT_EQ(receiver.body().size(), cSockRecvPacket::kInitialCapacity);
}

// ---- socket errors and addresses -----------------------------------------------------------------

TEST(SockErrors, OnlyTheLostConnectionCodesCountAsLost)
{
    for (int code : {10050, 10052, 10053, 10054, 10058, 10060})
        EXPECT_TRUE(Engine::isConnectionLost(code)) << code;
    // By the mapping tested further down, 10035 is would-block, 10057 not connected and 10061
    // refused: errors, but no connection was lost.
    for (int code : {0, 10035, 10057, 10061, 10101})
        EXPECT_FALSE(Engine::isConnectionLost(code)) << code;
}

TEST(NetAddrIn, TakesDottedNumbersOnly)
{
    const Engine::cNetAddrIn local("127.0.0.1", 4000);
    EXPECT_EQ(local.getAddress(), 0x7F000001u);
    EXPECT_EQ(local.getPort(), 4000);
    EXPECT_EQ(local.getLength(), 16);
    for (const char* bad :
         {"", "localhost", "127.0.0.1 ", "1.2.3.4:80", "255.255.255.255", "1.2.3.4.5", "999.1.1.1"})
    {
        try
        {
            Engine::cNetAddrIn address(bad, 1);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_STREQ(error.what(), "0 == EDefaultAddress for cNetAddrIn");
        }
    }
}

TEST(TcpSocket, MapsSystemErrorsToTheEngineCodes)
{
    EXPECT_EQ(platform::net::mapErrno(EAGAIN), 10035);
    EXPECT_EQ(platform::net::mapErrno(EINPROGRESS), 10035);
    EXPECT_EQ(platform::net::mapErrno(ECONNRESET), 10054);
    EXPECT_EQ(platform::net::mapErrno(EPIPE), 10054);
    EXPECT_EQ(platform::net::mapErrno(ENOTCONN), 10057);
    EXPECT_EQ(platform::net::mapErrno(ETIMEDOUT), 10060);
    EXPECT_EQ(platform::net::mapErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(platform::net::mapErrno(EMFILE), 10101);
}

} // namespace
