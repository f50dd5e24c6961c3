// SPDX-License-Identifier: GPL-2.0-or-later
// The picture as character cells, each a block character in two colours: half-blocks (two parts a
// cell, one above the other) or quadrants (two by two). What was sent is remembered, so that each
// frame sends only the cells that changed, and a colour only when it changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "detect.h"
#include "encoders.h"

namespace platform {

class CellBlocks : public Encoder {
  public:
    // `erase_fills` when erasing the screen fills it with the background colour (as the terminal
    // says of itself): then a whole frame clears the screen to black and sends only what is not black.
    CellBlocks(ColourDepth colours, bool erase_fills, int across, int down)
        : colours_(colours), erase_fills_(erase_fills), across_(across), down_(down) {}
    Fit fit(const TerminalSize& size) const override { return fit_cells(size, across_, down_); }
    void encode(const std::vector<std::uint8_t>& surface, const Fit& fit, std::string& out) override {
        encode(surface, fit.width / across_, fit.height / down_, out, fit.row, fit.column);
    }
    void encode(const std::vector<std::uint8_t>& surface, const Fit& fit, const Page& page,
                std::string& out) override {
        page_ = &page;
        fit_ = &fit;
        encode(surface, fit, out);
        page_ = nullptr;
        fit_ = nullptr;
    }
    // The surface is columns x rows cells of parts, its top left at the terminal's cell (row,
    // column). After forget() every cell is sent.
    void encode(const std::vector<std::uint8_t>& surface, int columns, int rows, std::string& out,
                int row = 0, int column = 0);
    void forget() override { shown_.clear(); }

  protected:
    // The colours last set, -1 before any.
    struct Pen {
        int foreground = -1;
        int background = -1;
    };
    // One cell of these parts (row by row), its colours set first where they differ from the pen's;
    // the cell is (column, row) of the surface's cells.
    virtual void draw(const std::uint8_t* parts, int column, int row, Pen& pen, std::string& out) const = 0;
    void set(Pen& pen, int foreground, int background, std::string& out) const;
    // The colours drawn in the block of the cell's part k (row by row), bit c for colour c; where
    // the page is not at hand, the part's own colour.
    unsigned drawn_in(const std::uint8_t* parts, int column, int row, int k) const;

  private:
    template <int across>
    void encode_cells(const std::vector<std::uint8_t>& surface, int columns, int rows, std::string& out,
                      int row, int column, Pen& pen);

    ColourDepth colours_;
    bool erase_fills_;
    int across_;
    int down_;
    std::vector<std::uint8_t> shown_; // each cell's parts, as sent
    int columns_ = 0;
    const Page* page_ = nullptr; // the page being encoded, with its fit, when at hand
    const Fit* fit_ = nullptr;
};

// Cells of "\u2580", the upper half-cell the foreground colour and the lower the background (a space
// in the background colour when both are one colour).
class HalfBlocks final : public CellBlocks {
  public:
    HalfBlocks(ColourDepth colours, bool erase_fills) : CellBlocks(colours, erase_fills, 1, 2) {}

  private:
    void draw(const std::uint8_t* parts, int column, int row, Pen& pen, std::string& out) const override;
};

// Cells of the quadrant characters, two colours a cell: the one drawn most in its quarters, and
// the one drawn most in the rest. Where the quarters hold more than two, the two that show a
// colour drawn in each quarter's block, if any two do; else any other colour takes the first's
// place, so that no line is lost.
class Quadrants final : public CellBlocks {
  public:
    Quadrants(ColourDepth colours, bool erase_fills) : CellBlocks(colours, erase_fills, 2, 2) {}

  private:
    void draw(const std::uint8_t* parts, int column, int row, Pen& pen, std::string& out) const override;
};

// Cells of spaces in the background colour, for a terminal that takes no UTF-8: the surface is the
// half-blocks' and each cell shows the colour drawn in its two halves, as any reduction does, so
// no line is lost.
class Spaces final : public CellBlocks {
  public:
    Spaces(ColourDepth colours, bool erase_fills) : CellBlocks(colours, erase_fills, 1, 2) {}

  private:
    void draw(const std::uint8_t* parts, int column, int row, Pen& pen, std::string& out) const override;
};

// Whether quadrants show more of the page than half-blocks in a terminal of this size: where the
// half-blocks must reduce the picture.
bool quadrants_show_more(const TerminalSize& size);

// Whether the terminal can be counted on to draw the quadrant characters: one that answered the
// questions (a terminal emulator, which draws block characters itself or from fonts that have
// them), not the Linux console, whose font has none, nor a multiplexer, which passes them to a
// terminal it cannot say.
bool draws_quadrants(const TerminalAnswers& answers, const TerminalEnvironment& environment);

} // namespace platform
