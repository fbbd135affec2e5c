/*
 * Reads numbers, words, strings and punctuation from a private copy of a text through one moving
 * cursor. connect takes the copy and puts the cursor at its start; the readers then skip white
 * space, return 1 with the cursor behind what they took, or return 0. Where the cursor stands
 * after a failure differs: readInt leaves it on the number, readHex may stop partway. expectToken,
 * peekToken and expectKeyword use the same single mark as mark and restore, so they overwrite one
 * set by the caller. scan runs two parsers side by side, one over a format and one over the input.
 */
#include "game/controls/cParser.h"

#include <cwchar>

#include "engine/kernel/cString.h"

namespace
{

// Applies to the digits before the sign is put on, so readInt accepts -2147483647 but not
// -2147483648.
constexpr std::int64_t kMagnitudeLimit = 2147483647;

bool isSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool isLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool isAlnum(wchar_t c) { return isLetter(c) || isDigit(c); }
bool isHexLetter(wchar_t c) { return (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }
// Digits and dots belong to identifiers, so "a.b" and "1.5" are each read as one word.
bool isIdentifierChar(wchar_t c) { return isAlnum(c) || c == L'_' || c == L'.'; }

// The caller must have checked that c is a hexadecimal digit, as the last line takes anything left
// over for a capital. For "b" the result is 1 + 10 = 11.
int hexDigit(wchar_t c)
{
    if (isDigit(c))
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return c - L'A' + 10;
}

// value * 10 + digit within a limit on the magnitude; false (value untouched) when it would pass it.
bool accumulateLimited(std::int64_t& value, int digit, std::int64_t limit)
{
    // With value at most 2147483647 the product stays below 21474836480, so the 64-bit sum cannot
    // overflow before it is compared.
    const std::int64_t next = value * 10 + digit;
    if (next > limit)
        return false;
    value = next;
    return true;
}

// The position of a character here is its token code: the slash is 0, the backslash 1, the comma
// 2. Reordering the table changes what the codes mean.
const wchar_t kTokenChars[] = L"/\\,.:;(){}[]<>!=*-+~^\"'|&$%#?@`";

// scan reports a mismatch by this exception, so its callers have to catch an Engine::cString and
// not just test a result.
[[noreturn]] void failParse(const wchar_t* message) { throw Engine::cString(std::wstring(message)); }

} // namespace

cParser::cParser() = default;

cParser::cParser(const cParser& other) { *this = other; }

cParser& cParser::operator=(const cParser& other)
{
    if (this == &other)
        return *this;
    // The text is copied first because the assignment may move the buffer, and the pointers below
    // must point into the final one.
    m_text = other.m_text;
    m_firstLine = other.m_firstLine;
    m_firstColumn = other.m_firstColumn;
    if (!other.connected())
    {
        m_start = m_cursor = m_mark = nullptr;
        return *this;
    }
    // Keep the cursor and the mark at the same character offsets in our own copy.
    m_start = m_text.c_str();
    m_cursor = m_start + (other.m_cursor - other.m_start);
    m_mark = other.m_mark ? m_start + (other.m_mark - other.m_start) : nullptr;
    return *this;
}

int cParser::connect(const wchar_t* text, int firstLine, unsigned firstColumn)
{
    // A null text leaves an earlier connection and its cursor as they were.
    if (!text)
        return 0;
    return connect(std::wstring(text), firstLine, firstColumn);
}

int cParser::connect(const std::wstring& text, int firstLine, unsigned firstColumn)
{
    // The copy ends at the first zero character, so the terminator is the only end the readers see.
    m_text = text.substr(0, text.find(L'\0'));
    // From here on m_text must not be modified, since the cursor, the start and the mark point
    // into its buffer.
    m_start = m_cursor = m_text.c_str();
    m_mark = nullptr;
    // Kept one lower than given; lineNumber adds the one back and columnNumber compares against
    // the same sum to recognise the first line.
    m_firstLine = firstLine - 1;
    m_firstColumn = firstColumn;
    return 1;
}

int cParser::isEnd() const { return !connected() || *m_cursor == 0; }

wchar_t cParser::current() const { return connected() ? *m_cursor : 0; }

void cParser::advance()
{
    if (!isEnd())
        ++m_cursor;
}

void cParser::stepBack()
{
    if (connected() && m_cursor > m_start)
        --m_cursor;
}

std::size_t cParser::offset() const { return connected() ? std::size_t(m_cursor - m_start) : 0; }

void cParser::seek(std::size_t characters)
{
    // An offset beyond the text lands on the terminator: 100 in a text of 10 characters becomes
    // 10.
    if (connected())
        m_cursor = m_start + (characters < m_text.size() ? characters : m_text.size());
}

const wchar_t* cParser::setCursor(const wchar_t* position)
{
    const wchar_t* old = m_cursor;
    // The terminator counts as a valid position. Anything outside the text is ignored, and the old
    // cursor is returned either way.
    if (connected() && position >= m_start && position <= m_start + m_text.size())
        m_cursor = position;
    return old;
}

void cParser::mark() { m_mark = m_cursor; }

void cParser::restore()
{
    // The mark is kept, so the same place can be restored more than once. Without a mark the
    // cursor stays where it is.
    if (m_mark)
        m_cursor = m_mark;
}

int cParser::lineNumber() const
{
    int line = m_firstLine + 1;
    if (!connected())
        return line;
    // Walks the text from its start on every call, so the cost grows with the cursor's offset.
    for (const wchar_t* p = m_start; p < m_cursor; ++p)
        if (*p == L'\r')
            ++line;
    return line;
}

unsigned cParser::columnNumber() const
{
    if (!connected())
        return m_firstColumn;
    // Counted from the nearest line feed at or before the cursor, or from the start of the text.
    std::size_t from = 0;
    // The test lowers i before the body runs, so the search begins at the cursor itself and ends
    // after index 0 without the unsigned index wrapping inside the loop.
    for (std::size_t i = offset() + 1; i-- > 0;)
    {
        if (m_start[i] == L'\n')
        {
            from = i;
            break;
        }
    }
    // In "ab\r\ncd" the line feed has index 3, so with the cursor on "d", index 5, the column is
    // 2.
    unsigned column = unsigned(offset() - from);
    // Only the first line can begin in the middle of a line of some larger text, so the starting
    // column is added there alone.
    if (lineNumber() == m_firstLine + 1)
        column += m_firstColumn;
    return column;
}

// --- Skipping ----------------------------------------------------------------------------------

int cParser::skipSpaces()
{
    if (!connected())
        return -1;
    // The terminator is not a space, so the loop needs no test for the end. The result is 1 even
    // when nothing was skipped; the readers test only for the -1 above.
    while (isSpace(*m_cursor))
        ++m_cursor;
    return 1;
}

int cParser::skipToSpace()
{
    if (!connected())
        return -1;
    while (*m_cursor && !isSpace(*m_cursor))
        ++m_cursor;
    return 1;
}

int cParser::skipToToken(int code)
{
    if (!connected())
        return -1;
    // A code outside the table gives 0, which matches no character before the end, so the cursor
    // then stops at the next space or at the end.
    const wchar_t token = tokenChar(code);
    while (*m_cursor && !isSpace(*m_cursor) && *m_cursor != token)
        ++m_cursor;
    return 1;
}

int cParser::skipToChar(int code)
{
    if (!connected())
        return -1;
    const wchar_t token = tokenChar(code);
    while (*m_cursor && *m_cursor != token)
        ++m_cursor;
    return 1;
}

int cParser::skipLine()
{
    if (!connected())
        return -1;
    while (*m_cursor && *m_cursor != L'\n')
        ++m_cursor;
    // 0 means that the last line had no line feed; the cursor is then at the end of the text.
    if (!*m_cursor)
        return 0;
    ++m_cursor;
    return 1;
}

namespace
{
// Takes the cursor by reference, so the parser's own m_cursor moves. Finding nothing to skip still
// counts as success, whereas skipUntil returns 0 when it reaches the end without a match.
template <typename Predicate>
int skipWhile(const wchar_t*& cursor, Predicate keep)
{
    while (*cursor && keep(*cursor))
        ++cursor;
    return 1;
}

template <typename Predicate>
int skipUntil(const wchar_t*& cursor, Predicate stop)
{
    while (*cursor && !stop(*cursor))
        ++cursor;
    return *cursor ? 1 : 0;
}
} // namespace

int cParser::skipLetters() { return connected() ? skipWhile(m_cursor, isLetter) : -1; }
int cParser::skipAlnum() { return connected() ? skipWhile(m_cursor, isAlnum) : -1; }
int cParser::skipDigits() { return connected() ? skipWhile(m_cursor, isDigit) : -1; }
int cParser::skipToLetter() { return connected() ? skipUntil(m_cursor, isLetter) : -1; }
int cParser::skipToAlnum() { return connected() ? skipUntil(m_cursor, isAlnum) : -1; }
int cParser::skipToDigit() { return connected() ? skipUntil(m_cursor, isDigit) : -1; }
int cParser::skipIdentifier() { return connected() ? skipWhile(m_cursor, isIdentifierChar) : -1; }

// --- Tokens ------------------------------------------------------------------------------------

wchar_t cParser::tokenChar(int code)
{
    if (code < 0 || code >= kTokenEnd)
        return 0;
    return kTokenChars[code];
}

int cParser::nextToken()
{
    // The first test also guards the second: an unconnected parser has a null cursor that must not
    // be read.
    if (skipSpaces() < 0 || !*m_cursor)
        return kTokenEnd;
    for (int code = 0; code < kTokenEnd; ++code)
    {
        if (*m_cursor == kTokenChars[code])
        {
            ++m_cursor;
            return code;
        }
    }
    // The cursor stays on a character that is not in the table, so the caller can go on to read a
    // word or a number there.
    return kTokenOther;
}

// Like nextToken, this moves past the character when it finds one from the table.
int cParser::isPunctuation() { return nextToken() != kTokenOther ? 1 : 0; }

int cParser::expectToken(int code)
{
    mark();
    if (nextToken() == code)
        return 1;
    // The mark was set before the white space was skipped, so a failed match gives back the spaces
    // too.
    restore();
    return 0;
}

int cParser::peekToken(int code)
{
    mark();
    const bool matched = nextToken() == code;
    restore();
    return matched ? 1 : 0;
}

int cParser::expectKeyword(const std::wstring& word)
{
    mark();
    std::wstring read;
    // The whole word is read before comparing, so "for" does not match "format". On a match the
    // spaces behind the word are skipped as well.
    if (readIdentifier(read) && read == word)
        return 1;
    restore();
    return 0;
}

// --- Numbers -----------------------------------------------------------------------------------

int cParser::readHex(std::int32_t& value)
{
    if (skipSpaces() < 0)
        return 0;
    bool prefixed = false;
    // Two forms are accepted, 0x1F and 1Fh. The second must begin with a digit to be told from a
    // word, so FFh has to be written 0FFh.
    if (m_cursor[0] == L'0' && (m_cursor[1] == L'x' || m_cursor[1] == L'X'))
    {
        prefixed = true;
        m_cursor += 2;
    }
    else if (!isDigit(*m_cursor))
    {
        return 0;
    }

    std::uint32_t bits = 0;
    int digits = 0;
    for (;; ++m_cursor)
    {
        const wchar_t c = *m_cursor;
        if (isDigit(c) || isHexLetter(c))
        {
            // Eight digits fill the 32 bits; a ninth fails even if the leading ones are zeros.
            if (digits == 8)
                return 0;
            // For 1Fh, bits goes from 1 to 1 * 16 + 15 = 31, and the "h" then ends the number.
            bits = (bits << 4) | std::uint32_t(hexDigit(c));
            ++digits;
            continue;
        }
        if (c == L'h' || c == L'H')
        {
            if (prefixed)
                return 0;
            ++m_cursor;
            break;
        }
        // A letter that is no hexadecimal digit spoils both forms; anything else ends the
        // prefixed form only, since the suffixed one needs its "h".
        if (isLetter(c) || !prefixed)
            return 0;
        break;
    }
    // The bits are kept as they are, so 0xFFFFFFFF becomes -1.
    value = std::int32_t(bits);
    return 1;
}

int cParser::readInt(std::int32_t& value)
{
    if (skipSpaces() < 0)
        return 0;
    const wchar_t* begin = m_cursor;
    const wchar_t* p = begin;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    std::int64_t magnitude = 0;
    int digits = 0;
    for (; *p; ++p)
    {
        // A fraction is refused rather than cut off: 1.5 fails here, with value and cursor still
        // on the number's start.
        if (*p == L'.')
            return 0;
        if (!isDigit(*p))
            break;
        if (!accumulateLimited(magnitude, *p - L'0', kMagnitudeLimit))
            return 0;
        ++digits;
    }
    if (digits == 0)
        return 0;
    value = std::int32_t(negative ? -magnitude : magnitude);
    m_cursor = p;
    skipSpaces();
    return 1;
}

int cParser::readHexOrInt(std::int32_t& value)
{
    const wchar_t* begin = m_cursor;
    if (readHex(value))
        return 1;
    // readHex may have moved into the digits before it failed. For 25 it reads both digits, misses
    // the "h" and gives up, and readInt then needs to start at the 2 again.
    m_cursor = begin;
    return readInt(value);
}

int cParser::readByte(char& value)
{
    std::int32_t wide = 0;
    if (!readHexOrInt(wide))
        return 0;
    // Only the low eight bits are kept: 300 becomes 44, and -1 becomes the byte 255.
    value = char(std::uint8_t(wide & 0xFF));
    return 1;
}

int cParser::readInt64(std::int64_t& value)
{
    if (skipSpaces() < 0)
        return 0;
    const wchar_t* p = m_cursor;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    std::int64_t magnitude = 0;
    int digits = 0;
    // Unlike in readInt, a dot merely ends the number: 1.5 gives 1 and leaves the cursor on the
    // dot.
    for (; isDigit(*p); ++p, ++digits)
    {
        if (!accumulateLimited(magnitude, *p - L'0', kMagnitudeLimit))
            return 0;
    }
    if (digits == 0)
        return 0;
    value = negative ? -magnitude : magnitude;
    m_cursor = p;
    skipSpaces();
    return 1;
}

int cParser::readUInt64(std::uint64_t& value)
{
    if (skipSpaces() < 0)
        return 0;
    const wchar_t* p = m_cursor;
    if (*p == L'+')
        ++p;
    std::uint64_t result = 0;
    int digits = 0;
    for (;; ++p)
    {
        // A minus sign fails the read even behind the digits, so "5-3" is not read as 5.
        if (*p == L'-')
            return 0;
        if (!isDigit(*p))
            break;
        result = result * 10 + std::uint64_t(*p - L'0'); // wraps modulo 2^64 by design
        ++digits;
    }
    if (digits == 0)
        return 0;
    value = result;
    m_cursor = p;
    skipSpaces();
    return 1;
}

int cParser::readFloat(float& value)
{
    if (skipSpaces() < 0)
        return 0;
    const wchar_t* begin = m_cursor;
    const wchar_t* p = begin;
    bool dot = false, exponent = false;
    int digits = 0;
    const wchar_t* numberEnd = nullptr; // where the characters to convert end
    for (;;)
    {
        const wchar_t c = *p;
        const bool first = p == begin;
        if ((c == L'+' || c == L'-') && first)
        {
            ++p;
        }
        else if (c == L'.')
        {
            if (dot)
                return 0;
            dot = true;
            ++p;
        }
        else if (isDigit(c))
        {
            ++digits;
            ++p;
        }
        else if (c == L'e')
        {
            // The exponent needs a small "e" and a sign: 1e+5 is read, while 1e5 and 1E+5 fail.
            if (exponent || (p[1] != L'+' && p[1] != L'-'))
                return 0;
            exponent = true;
            p += 2;
        }
        else if (c == L'f' || c == L'F')
        {
            if (first)
                return 0;
            // The suffix is consumed but kept out of the conversion: for 2.5f only "2.5" is
            // converted.
            numberEnd = p++;
            break;
        }
        else if (isLetter(c))
        {
            return 0;
        }
        else
        {
            if (first)
                return 0;
            // Any other character ends the number and is left for the next reader, such as the
            // comma in "1.5,".
            break;
        }
    }
    if (digits == 0)
        return 0;
    if (!numberEnd)
        numberEnd = p;
    value = float(std::wcstod(std::wstring(begin, numberEnd).c_str(), nullptr));
    m_cursor = p;
    return 1;
}

int cParser::readDouble(double& value)
{
    if (skipSpaces() < 0)
        return 0;
    const wchar_t* begin = m_cursor;
    const wchar_t* p = begin;
    bool sign = false, dot = false;
    const wchar_t* numberEnd = nullptr;
    for (;;)
    {
        const wchar_t c = *p;
        if (c == L'+' || c == L'-')
        {
            if (sign)
                return 0;
            sign = true;
            ++p;
        }
        else if (c == L'.')
        {
            if (dot)
                return 0;
            dot = true;
            ++p;
        }
        else if (isDigit(c))
        {
            ++p;
        }
        else if (c == L'f' || c == L'F')
        {
            numberEnd = p++;
            break;
        }
        else if (c == 0 || isSpace(c))
        {
            break;
        }
        else
        {
            // Stricter than readFloat: only white space, the end of the text or an "f" may end the
            // number, so "1.5," and "1e+5" both fail.
            return 0;
        }
    }
    if (!numberEnd)
        numberEnd = p;
    value = std::wcstod(std::wstring(begin, numberEnd).c_str(), nullptr);
    m_cursor = p;
    return 1;
}

int cParser::readBool(std::int32_t& value)
{
    if (skipSpaces() < 0)
        return 0;
    static const struct
    {
        const wchar_t* word;
        std::int32_t value;
    } kWords[] = {{L"0", 0}, {L"1", 1}, {L"true", 1}, {L"false", 0}};
    for (const auto& word : kWords)
    {
        const std::size_t length = std::wcslen(word.word);
        // Only as many characters as the word has are compared, and case matters: "10" gives 1 and
        // leaves the cursor on the 0, while "True" fails.
        if (std::wcsncmp(m_cursor, word.word, length) == 0)
        {
            value = word.value;
            m_cursor += length;
            return 1;
        }
    }
    return 0;
}

// --- Words and strings -------------------------------------------------------------------------

int cParser::readIdentifier(std::wstring& out)
{
    if (skipSpaces() < 0)
        return 0;
    const wchar_t* begin = m_cursor;
    skipIdentifier();
    // The result is 1 even if no identifier character was found, so a caller that needs a word
    // must check that out is not empty.
    out.assign(begin, m_cursor);
    skipSpaces();
    return 1;
}

int cParser::readQuotedWith(wchar_t quote, std::wstring& out)
{
    if (skipSpaces() < 0 || *m_cursor != quote)
        return 0;
    const wchar_t* begin = m_cursor;
    std::wstring collected;
    for (const wchar_t* p = begin + 1;; ++p)
    {
        wchar_t c = *p;
        // A backslash at the very end makes c zero, and the control character test below then ends
        // the loop before p can pass the terminator.
        if (c == L'\\')
            c = *++p; // the next character is taken as it is
        else if (c == quote)
        {
            // out is written only on success, which is why the characters are gathered in a
            // separate string.
            out = collected;
            m_cursor = p + 1;
            return 1;
        }
        // The end of the text (0) and every control character up to 15 spoil the string.
        if (c <= 15)
            break;
        collected += c;
    }
    m_cursor = begin;
    return 0;
}

int cParser::readEscapedWith(wchar_t quote, std::wstring& out)
{
    if (skipSpaces() < 0 || *m_cursor != quote)
        return 0;
    const wchar_t* begin = m_cursor;
    std::wstring collected;
    // Only the terminator ends the search, so unlike readQuotedWith this accepts line breaks
    // inside the string. It also turns a backslash and "n" into a line break, where readQuotedWith
    // keeps just the "n".
    for (const wchar_t* p = begin + 1; *p; ++p)
    {
        if (*p == quote)
        {
            out = collected;
            m_cursor = p + 1;
            return 1;
        }
        if (*p != L'\\')
        {
            collected += *p;
            continue;
        }
        const wchar_t escaped = *++p;
        if (escaped == 0)
            break;
        if (escaped == quote || escaped == L'\\')
            collected += escaped;
        else if (escaped == L'n')
            collected += L"\r\n";
        // A backslash before any other character drops both.
    }
    // No closing quote before the end of the text.
    m_cursor = begin;
    return 0;
}

int cParser::readQuoted(std::wstring& out) { return readQuotedWith(L'"', out); }
int cParser::readSingleQuoted(std::wstring& out) { return readQuotedWith(L'\'', out); }
int cParser::readString(std::wstring& out) { return readEscapedWith(L'"', out); }
int cParser::readSingleString(std::wstring& out) { return readEscapedWith(L'\'', out); }

int cParser::readPlainString(std::wstring& out)
{
    if (skipSpaces() < 0 || *m_cursor != L'"')
        return 0;
    // Backslashes have no special meaning here: the first quote closes the string even with a
    // backslash in front of it.
    const wchar_t* close = std::wcschr(m_cursor + 1, L'"');
    if (!close)
        return 0;
    out.assign(m_cursor + 1, close);
    m_cursor = close + 1;
    return 1;
}

int cParser::readRestOfLine(std::wstring& out)
{
    if (!connected())
        return -1;
    const wchar_t* begin = m_cursor;
    // Stops at the carriage return without consuming it; a line feed alone does not end the line.
    while (*m_cursor && *m_cursor != L'\r')
        ++m_cursor;
    const wchar_t* end = m_cursor;
    while (end > begin && isSpace(end[-1]))
        --end;
    // Appends, so out must be empty beforehand if only this line is wanted.
    out.append(begin, end);
    return 1;
}

int cParser::readBetween(int openCode, int closeCode, std::wstring& out)
{
    const wchar_t* begin = m_cursor;
    if (!expectToken(openCode))
        return 0;
    const wchar_t close = tokenChar(closeCode);
    const wchar_t* textBegin = m_cursor;
    // Nesting is not followed: between round brackets, "(a(b)c)" gives "a(b". readGroup is the one
    // that matches pairs.
    while (*m_cursor && *m_cursor != close)
        ++m_cursor;
    if (!*m_cursor)
    {
        m_cursor = begin;
        return 0;
    }
    out.assign(textBegin, m_cursor);
    ++m_cursor;
    return 1;
}

int cParser::readGroup(wchar_t open, wchar_t close, std::wstring& out, bool withDelimiters)
{
    if (skipSpaces() < 0 || *m_cursor != open || open == 0)
        return 0;
    const wchar_t* groupStart = m_cursor;
    // Counts the inner groups still open. In "(a(b)c)" it rises to 1 and falls to 0, and the last
    // bracket takes it to -1, which ends the group with "a(b)c".
    int depth = 0;
    for (;;)
    {
        ++m_cursor;
        // Skipping spaces only shortens the walk; they still reach out, which is copied from the
        // text itself.
        skipSpaces();
        // A group that is never closed leaves the cursor at the end of the text; it is not put
        // back.
        if (!*m_cursor)
            return 0;
        if (*m_cursor == open)
            ++depth;
        else if (*m_cursor == close && --depth < 0)
            break;
    }
    if (withDelimiters)
        out.assign(groupStart, m_cursor + 1);
    else
        out.assign(groupStart + 1, m_cursor);
    ++m_cursor;
    return 1;
}

// --- Keyed readers -----------------------------------------------------------------------------

bool cParser::skipKey(const std::wstring& key)
{
    // The key only has to be what the text begins with at the cursor: "size" also matches "size2",
    // and readKeyInt would then read 2 as the value.
    if (skipSpaces() < 0 || m_text.compare(offset(), key.size(), key) != 0)
        return false;
    m_cursor += key.size();
    skipSpaces();
    return true;
}

int cParser::readKeyBool(const std::wstring& key, std::int32_t& value)
{
    // If the key matches but the value cannot be read, the cursor does not return to the front of
    // the key. The other keyed readers work the same way.
    return skipKey(key) ? readBool(value) : 0;
}
int cParser::readKeyInt(const std::wstring& key, std::int32_t& value)
{
    // Accepts the hexadecimal forms too, so 10h gives 16, whereas readKeyInt64 takes decimal
    // digits only.
    return skipKey(key) ? readHexOrInt(value) : 0;
}
int cParser::readKeyInt64(const std::wstring& key, std::int64_t& value)
{
    return skipKey(key) ? readInt64(value) : 0;
}
int cParser::readKeyByte(const std::wstring& key, char& value)
{
    return skipKey(key) ? readByte(value) : 0;
}
int cParser::readKeyIdentifier(const std::wstring& key, std::wstring& out)
{
    return skipKey(key) ? readIdentifier(out) : 0;
}
int cParser::readKeyString(const std::wstring& key, std::wstring& out)
{
    return skipKey(key) ? readString(out) : 0;
}
int cParser::readKeyFloat(const std::wstring& key, float& value)
{
    return skipKey(key) ? readFloat(value) : 0;
}
int cParser::readKeyPlainString(const std::wstring& key, std::wstring& out)
{
    return skipKey(key) ? readPlainString(out) : 0;
}

// --- Format-driven reading ---------------------------------------------------------------------

int scan(cParser& input, const std::wstring& format, std::initializer_list<cScanOutput> outputs)
{
    // The format gets a parser of its own, so words, quoted strings and spaces follow the same
    // rules on both sides.
    cParser pattern;
    pattern.connect(format, 1, 0);
    auto next = outputs.begin();
    // The next output, which must be of the directive's type.
    auto take = [&](auto* kind) {
        using Pointer = decltype(kind);
        // Too few outputs, one of another type or a null pointer throws here, before the directive
        // reads any input.
        if (next == outputs.end() || !std::holds_alternative<Pointer>(*next) || !std::get<Pointer>(*next))
            failParse(L"generic error while metaparse");
        return std::get<Pointer>(*next++);
    };

    for (;;)
    {
        // Spaces are skipped on both sides in each round, so the spacing of the format need not
        // match that of the input.
        pattern.skipSpaces();
        input.skipSpaces();
        const wchar_t c = pattern.current();
        // The end of the format is success, whatever input is left over.
        if (c == 0)
            return 1;
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'))
        {
            std::wstring expected, found;
            pattern.readIdentifier(expected);
            // Whole words are compared as text: the format "size%i" does not fit "size12", because
            // the input gives the word "size12", but it fits "size 12".
            input.readIdentifier(found);
            if (expected != found)
                failParse(L"couldn't parse format string");
        }
        else if (c == L'%')
        {
            pattern.advance();
            const wchar_t directive = pattern.current();
            // After a lone percent sign at the end of the format this does nothing, and the zero
            // directive ends in the default case.
            pattern.advance();
            bool read = false;
            switch (directive)
            {
            case L'i':
            case L'I':
                read = input.readInt(*take(static_cast<std::int32_t*>(nullptr)));
                break;
            case L'x':
            case L'X':
                read = input.readHex(*take(static_cast<std::int32_t*>(nullptr)));
                break;
            case L'f':
            case L'F':
                read = input.readFloat(*take(static_cast<float*>(nullptr)));
                break;
            case L's':
            case L'S':
                read = input.readQuoted(*take(static_cast<std::wstring*>(nullptr)));
                break;
            case L'%':
                // A doubled percent sign stands for one in the input and uses up no output.
                read = input.current() == L'%';
                input.advance();
                break;
            default:
                failParse(L"unsupported format string");
            }
            // Outputs filled by earlier directives keep their new values when a later one fails.
            if (!read)
                failParse(L"generic error while metaparse");
        }
        else if (c == L'"')
        {
            std::wstring expected, found;
            if (!pattern.readString(expected) || !input.readString(found) || expected != found)
                failParse(L"couldn't parse format string");
        }
        else
        {
            // Other punctuation in the format is refused, whatever the input holds.
            failParse(L"couldn't parse format string");
        }
    }
}
