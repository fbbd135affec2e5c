// Runs every reader of the markup scanner over arbitrary wide texts, and scans the first half of the
// input by the second half as a format: none may read outside its text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cString.h"
#include "game/controls/cParser.h"

// Turns the input bytes into one wide text and uses it twice. First a single parser walks the
// text, with the round number picking a different reader each time, so each reader starts wherever
// the previous one stopped. Then the text is split in two for the format scan. Read values are not
// checked; a run fails only by crashing, hanging or letting an exception out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::wstring text;
    // Two bytes make one character, low byte first: 0x41 0x04 gives 0x0441. An odd last byte is
    // dropped, and writing the test as i + 1 < size keeps it from wrapping when size is 0.
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += wchar_t(data[i] | (data[i + 1] << 8));

    cParser parser;
    parser.connect(text, 1, 0);
    std::wstring out;
    std::int32_t value = 0;
    std::int64_t value64 = 0;
    std::uint64_t unsigned64 = 0;
    float real = 0;
    double real64 = 0;
    char byte = 0;
    // The round cap ends the walk even if a reader moves the offset back. These calls stand
    // outside the try below, so an exception from a reader ends the run as a failure.
    for (int round = 0; !parser.isEnd() && round < 4096; ++round)
    {
        const std::size_t before = parser.offset();
        switch (round % 24)
        {
        case 0:
            parser.readGroup(L'(', L')', out, round & 1);
            break;
        case 1:
            parser.readHexOrInt(value);
            break;
        case 2:
            parser.readFloat(real);
            break;
        case 3:
            parser.readDouble(real64);
            break;
        case 4:
            parser.readQuoted(out);
            break;
        case 5:
            parser.readString(out);
            break;
        case 6:
            parser.readPlainString(out);
            break;
        case 7:
            parser.readInt64(value64);
            break;
        case 8:
            parser.readUInt64(unsigned64);
            break;
        case 9:
            parser.readBetween(6, 7, out);
            break;
        case 10:
            parser.readByte(byte);
            break;
        case 11:
            parser.readRestOfLine(out);
            break;
        case 12:
            parser.lineNumber();
            parser.columnNumber();
            break;
        case 13:
            parser.readSingleQuoted(out);
            break;
        case 14:
            parser.readSingleString(out);
            break;
        case 15:
            parser.readBool(value);
            break;
        case 16:
            parser.readIdentifier(out);
            break;
        case 17:
            parser.readKeyInt(L"c=", value);
            break;
        case 18:
            parser.readKeyString(L"s", out);
            break;
        case 19:
            // This case comes every 24 rounds, and 24 and 31 share no factor, so the argument goes
            // 19, 12, 5 and on through all values from 0 to 30.
            parser.skipToToken(round % 31);
            break;
        case 20:
            parser.skipLine();
            break;
        case 21:
            parser.expectKeyword(L"default");
            break;
        case 22:
            parser.readHex(value);
            break;
        default:
            parser.nextToken();
            break;
        }
        // A reader that consumed nothing would leave the next ones at the same place, so one step
        // is forced.
        if (parser.offset() == before)
            parser.advance();
    }

    cParser input;
    // With 5 characters the input gets 2 and the format 3; an empty text gives two empty halves.
    input.connect(text.substr(0, text.size() / 2), 1, 0);
    try
    {
        std::wstring s;
        // The first and last slots share one integer, so a later field may overwrite an earlier
        // one. A cString thrown here is an accepted outcome.
        scan(input, text.substr(text.size() / 2), {&value, &real, &s, &value});
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
