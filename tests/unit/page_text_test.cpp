// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgi.h"
#include "picture.h"
#include "program_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class PageText : public ProgramTest {};

// The help box over the home view: its lines, and nothing of the picture's coastlines.
TEST_F(PageText, ReadsTheHelpBoxOverThePicture) {
    ::Setup();
    Show_data();
    help();
    EXPECT_EQ(platform::page_text(device().visual()),
              (Lines{"F1 --> Help Menu", "+ --> Zoom IN", "- --> Zoom OUT", ". --> RESET", "2 --> Move DOWN",
                     "4 --> Move LEFT", "6 --> Move RIGHT", "8 --> Move UP", "ESC -> Exit"}));
}

TEST_F(PageText, ReadsNoTextInThePictureAlone) {
    ::Setup();
    Show_data();
    EXPECT_EQ(platform::page_text(device().visual()), Lines{});
}

// The remark at magnification 10, written over the picture's lines: the cells that a line of the
// text's own colour crosses read as blanks.
TEST_F(PageText, ReadsTheRemarkAtMagnificationTen) {
    ::Setup();
    for (int i = 0; i < 9; ++i)
        Mag_up();
    const Lines lines = platform::page_text(device().visual());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Pretty large ain   it?");
}

} // namespace
