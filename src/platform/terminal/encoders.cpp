// SPDX-License-Identifier: GPL-2.0-or-later
// Which encoder each protocol has. A new protocol adds its file and a row here.
#include "encoders.h"

namespace platform {

namespace {

struct ProtocolEncoder {
    Protocol protocol;
    std::unique_ptr<Encoder> (*make)(ColourDepth colours, bool erase_fills);
};

constexpr ProtocolEncoder kEncoders[] = {
    {Protocol::kitty, make_kitty},
    {Protocol::sixel, make_sixel},
    {Protocol::half_blocks, make_half_blocks},
    {Protocol::quadrants, make_quadrants},
    {Protocol::spaces, make_spaces},
};

} // namespace

std::unique_ptr<Encoder> make_encoder(Encoding encoding, bool erase_fills) {
    for (const ProtocolEncoder& e : kEncoders)
        if (e.protocol == encoding.protocol) return e.make(encoding.colours, erase_fills);
    return nullptr;
}

} // namespace platform
