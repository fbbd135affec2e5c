// Fuzz target of the message client above its packet framing: a server on the loopback reads the first
// request and answers it with the input's bytes, then closes. Whatever they hold (answers, pushed
// messages of any kind, lengths that lie, a close inside a message), the client hands every whole
// message to its callback, which reads it field by field past its end, reports the rest as no answer or
// a lost connection, and lets its requests time out on its clock; never a crash, a hang or a read past
// a message.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/devices/cSockTransition.h"
#include "platform/FakeClock.h"
#include "tests/platform/net/LoopbackServer.h"

namespace
{

using Engine::cSockTransition;

// Reads what is left of a message in fields of 1 to 8 bytes, and one more past its end.
void readToTheEnd(cSockTransition::cRecvPacket& packet)
{
    std::uint8_t field[8];
    for (std::uint32_t width = 1; !packet.isAtEnd(); width = width % 8 + 1)
        packet.transfer(field, width);
    packet.transfer(field, sizeof(field));
}

void onAnswer(void*, void*, cSockTransition::cRecvPacket* packet, int)
{
    if (packet)
        readToTheEnd(*packet);
}
void onPush(std::uint8_t, cSockTransition::cRecvPacket& packet)
{
    readToTheEnd(packet);
}
int onError(int)
{
    return 0;
}
void onResend(const cSockTransition::sRequest&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    test::net::LoopbackServer server(
        [&reply](test::net::Peer& peer, int)
        {
            std::string request;
            if (peer.readFrame(request))
                peer.sendAll(reply);
        });
    platform::FakeClock clock;
    {
        cSockTransition client("127.0.0.1", server.port(), clock);
        client.setAnswerHandlers(onResend, onError, onPush);
        const std::string request = test::net::frame("ask");
        for (int n = 0; n < 2; ++n)
            client.addRequest(request.data(), std::uint32_t(request.size()), onAnswer);
        // Until the server has said all and closed, and the client is done with the first request.
        for (int pump = 0; pump < 4000 && !(server.done() && client.getQueueLength() < 2); ++pump)
        {
            client.update();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        // What still waits times out.
        for (int pump = 0; pump < 8 && client.getQueueLength() > 0; ++pump)
        {
            clock.advance(cSockTransition::kTimeoutMs + 1);
            client.update();
        }
        client.close();
    }
    server.join();
    return 0;
}
