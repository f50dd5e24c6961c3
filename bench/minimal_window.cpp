// SPDX-License-Identifier: GPL-2.0-or-later
// The least an SDL2 program can do to show a 640 x 350, 16-colour page as zize does: the yardstick
// for zize's own window in bench/measure_process.py.
//
//     zize_minimal_window WIDTH HEIGHT [--one-frame]
//
// It waits for one byte on standard input (as zize waits for its title keys), then opens a
// WIDTH x HEIGHT window titled "Minimal" with SDL's own choice of renderer (SDL_RENDER_DRIVER
// chooses another), and one 640 x 350 streaming texture. Each key typed into the window changes
// every pixel of the page (one of two drawn at the start), which is turned into colours, copied
// into the texture and scaled into the window's 4:3 rectangle in one copy by the nearest pixel.
// With --one-frame it ends after the first frame; otherwise at ESC or when the window is closed.
#include <SDL.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/palette.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr const auto& kPalette = platform::kEgaPalette;

// Two pages of colour bands, each colour one further on in the second; never black.
std::array<std::array<std::uint8_t, kWidth * kHeight>, 2> pages;

void draw_pages() {
    for (int n = 0; n < 2; ++n)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pages[static_cast<std::size_t>(n)][static_cast<std::size_t>(y * kWidth + x)] =
                    static_cast<std::uint8_t>(1 + (x / 40 + y / 25 + n) % 15);
}

void show(SDL_Renderer* renderer, SDL_Texture* texture, int frame) {
    const auto& page = pages[static_cast<std::size_t>(frame & 1)];
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < kWidth; ++x)
                row[x] = kPalette[page[static_cast<std::size_t>(y * kWidth + x)]];
        }
        SDL_UnlockTexture(texture);
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Rect target{0, 0, width, width * 3 / 4};
    if (target.h > height) target = {0, 0, height * 4 / 3, height};
    target.x = (width - target.w) / 2;
    target.y = (height - target.h) / 2;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) return 2;
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const bool one_frame = argc > 3 && std::strcmp(argv[3], "--one-frame") == 0;
    draw_pages();
    char byte = 0;
    if (read(STDIN_FILENO, &byte, 1) != 1) return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("Minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                    : nullptr;
    if (texture == nullptr) return 1;
    int frame = 0;
    show(renderer, texture, frame);
    for (SDL_Event event; !one_frame && SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
            break;
        if (event.type == SDL_KEYDOWN) show(renderer, texture, ++frame);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            show(renderer, texture, frame);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
