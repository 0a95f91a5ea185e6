#include "logsrv/record_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string LineOf(const std::string& text) {
    const std::string message = std::string("\x07\0\0\0\xfd\xff\xff\xff", 8) + text;
    return recordLine(42, reinterpret_cast<const unsigned char*>(message.data()), message.size());
}

TEST(RecordLine, HeaderFieldsAreSignedLittleEndian) {
    EXPECT_EQ(LineOf(""), "pid 42 seq 7 value -3: ");
}

TEST(RecordLine, ControlCharactersAreEscapedAndTextIsKept) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\\b", "a\\\\b"},
        {std::string("\0\n\x1b[2J\x7f", 7), "\\x00\\x0a\\x1b[2J\\x7f"},
        // Bytes 0x80 to 0x9f outside a UTF-8 sequence are C1 controls (0x9b is CSI).
        {"\x9b"
         "31m\x80\x9f",
         "\\x9b31m\\x80\\x9f"},
        {"\xe2\x9b", "\xe2\\x9b"},         // a sequence cut short
        {"\xc0\x9b", "\xc0\\x9b"},         // an overlong form is no sequence
        {"\xed\xa0\x80", "\xed\xa0\\x80"}, // nor is a surrogate
        // U+0085 and U+009B written in UTF-8 are C1 controls as well.
        {"\xc2\x85\xc2\x9b", "\\xc2\\x85\\xc2\\x9b"},
        // Well-formed UTF-8 stays, also where its bytes lie in 0x80 to 0x9f.
        {"\xc2\xa0 \xc3\xa9 \xe2\x80\x9c \xf0\x9f\x98\x80",
         "\xc2\xa0 \xc3\xa9 \xe2\x80\x9c \xf0\x9f\x98\x80"},
        // Other bytes that are no UTF-8 (Latin-1 text) are not controls and stay.
        {"caf\xe9 \xff", "caf\xe9 \xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(LineOf(c.text), "pid 42 seq 7 value -3: " + c.shown);
    }
}

} // namespace
