#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

// A forward-only scanner over a private copy of a wide text: token classes, identifiers, numbers,
// booleans, quoted strings, balanced groups and colour values. The rich-text layout uses it to find
// the parenthesised markup groups of a text and to read colours.
//
// Every reader first skips white space (unless said otherwise), returns 1 when it recognised what it
// reads, leaving the cursor just behind it, and 0 when it did not. A failing reader moves the cursor
// as documented per reader; callers that must keep their place bracket it with mark() and restore().
// The skip operations return -1 while no text is connected. The text ends at its first zero
// character, and no operation ever moves the cursor outside the copy.
class cParser
{
public:
    // Token codes of nextToken(): 0 to 30 are the punctuation characters of tokenChar(), then these.
    static constexpr int kTokenEnd = 31;
    static constexpr int kTokenOther = 32;

    cParser();
    cParser(const cParser& other);
    cParser& operator=(const cParser& other);

    // Copies the text and puts the cursor on its first character. The first line and column number
    // the text's start for lineNumber() and columnNumber().
    int connect(const wchar_t* text, int firstLine, unsigned firstColumn);
    int connect(const std::wstring& text, int firstLine, unsigned firstColumn);

    // Position.
    int isEnd() const;
    wchar_t current() const;
    void advance();
    void stepBack();
    std::size_t offset() const;
    void seek(std::size_t characters);
    const wchar_t* getCursor() const { return m_cursor; }
    // Replaces the cursor (a position inside the text, end included; others are ignored) and returns
    // the old one.
    const wchar_t* setCursor(const wchar_t* position);
    const std::wstring& text() const { return m_text; }
    const wchar_t* cText() const { return m_start; }
    std::size_t length() const { return m_text.size(); }
    void mark();
    void restore();
    int lineNumber() const;
    unsigned columnNumber() const;

    // Skipping; none skips white space first.
    int skipSpaces();
    int skipToSpace();
    int skipToToken(int code);
    int skipToChar(int code);
    int skipLine();
    int skipLetters();
    int skipAlnum();
    int skipDigits();
    int skipToLetter();
    int skipToAlnum();
    int skipToDigit();
    int skipIdentifier();

    // Tokens.
    int nextToken();
    int isPunctuation();
    int expectToken(int code);
    int peekToken(int code);
    int expectKeyword(const std::wstring& word);
    // The character of a punctuation code 0 to 30; the zero character for any other code.
    static wchar_t tokenChar(int code);

    // Readers.
    int readHex(std::int32_t& value);
    int readInt(std::int32_t& value);
    int readHexOrInt(std::int32_t& value);
    int readByte(char& value);
    int readInt64(std::int64_t& value);
    int readUInt64(std::uint64_t& value);
    int readFloat(float& value);
    int readDouble(double& value);
    int readBool(std::int32_t& value);
    int readIdentifier(std::wstring& out);
    int readQuoted(std::wstring& out);
    int readSingleQuoted(std::wstring& out);
    int readString(std::wstring& out);
    int readSingleString(std::wstring& out);
    int readPlainString(std::wstring& out);
    // Appends the rest of the line (up to a carriage return) without its trailing white space; does
    // not skip white space first.
    int readRestOfLine(std::wstring& out);
    // The text between a token of the open code and the next token of the close code (both excluded).
    int readBetween(int openCode, int closeCode, std::wstring& out);
    // A balanced group from open to its matching close; nested groups come out whole.
    int readGroup(wchar_t open, wchar_t close, std::wstring& out, bool withDelimiters);

    // Keyed readers: the text at the cursor must begin with exactly the key (any literal), then the
    // reader named runs.
    int readKeyBool(const std::wstring& key, std::int32_t& value);
    int readKeyInt(const std::wstring& key, std::int32_t& value);
    int readKeyInt64(const std::wstring& key, std::int64_t& value);
    int readKeyByte(const std::wstring& key, char& value);
    int readKeyIdentifier(const std::wstring& key, std::wstring& out);
    int readKeyString(const std::wstring& key, std::wstring& out);
    int readKeyFloat(const std::wstring& key, float& value);
    int readKeyPlainString(const std::wstring& key, std::wstring& out);

private:
    bool connected() const { return m_cursor != nullptr; }
    bool skipKey(const std::wstring& key);
    int readQuotedWith(wchar_t quote, std::wstring& out);
    int readEscapedWith(wchar_t quote, std::wstring& out);

    const wchar_t* m_start = nullptr;
    const wchar_t* m_cursor = nullptr;
    std::wstring m_text;
    const wchar_t* m_mark = nullptr;
    std::int32_t m_firstLine = 0;
    std::uint32_t m_firstColumn = 0;
};

// One output of scan(): where a directive stores what it read (%i and %x an int, %f a float, %s a
// string).
using cScanOutput = std::variant<std::int32_t*, float*, std::wstring*>;

// Reads the parser's input by a format: words and quoted strings must match, "%i", "%x", "%f" and
// "%s" read into the next output, "%%" matches a percent sign. Throws Engine::cString with
// "couldn't parse format string", "generic error while metaparse" (a read failed, or the outputs do
// not fit the directives) or "unsupported format string". Returns 1; input may be left over.
int scan(cParser& input, const std::wstring& format, std::initializer_list<cScanOutput> outputs);
