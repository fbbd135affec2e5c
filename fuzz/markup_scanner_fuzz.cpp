// Runs every reader of the markup scanner over arbitrary wide texts: none may read outside the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cString.h"
#include "game/controls/cParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::wstring text;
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
    for (int round = 0; !parser.isEnd() && round < 4096; ++round)
    {
        const std::size_t before = parser.offset();
        switch (round % 14)
        {
        case 0: parser.readGroup(L'(', L')', out, round & 1); break;
        case 1: parser.readHexOrInt(value); break;
        case 2: parser.readFloat(real); break;
        case 3: parser.readDouble(real64); break;
        case 4: parser.readQuoted(out); break;
        case 5: parser.readString(out); break;
        case 6: parser.readPlainString(out); break;
        case 7: parser.readInt64(value64); break;
        case 8: parser.readUInt64(unsigned64); break;
        case 9: parser.readBetween(6, 7, out); break;
        case 10: parser.readByte(byte); break;
        case 11: parser.readRestOfLine(out); break;
        case 12: parser.lineNumber(); parser.columnNumber(); break;
        default: parser.nextToken(); break;
        }
        if (parser.offset() == before)
            parser.advance();
    }
    cParser format;
    format.connect(text, 1, 0);
    try
    {
        std::wstring s;
        scan(parser, text, {&value, &real, &s});
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
