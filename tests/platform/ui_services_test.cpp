#include <gtest/gtest.h>

#include "platform/ui_services.h"

using namespace vortel;

// The program writes a line break in a message as a carriage return, alone or before a line feed; a box needs a line
// feed.
TEST(MessageLines, EveryCarriageReturnBecomesOneLineBreak) {
    const struct { const char* text; const char* shown; } cases[] = {
        {"View Level is not Near.\rPlease set View Level", "View Level is not Near.\nPlease set View Level"},
        {"a.tga already exists.\r\nDo you want to replace it?", "a.tga already exists.\nDo you want to replace it?"},
        {"one\ntwo", "one\ntwo"},
        {"one\r\r\ntwo\r", "one\n\ntwo\n"},
        {"\r\n\r\n", "\n\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageLines(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown)) << c.text;
}
