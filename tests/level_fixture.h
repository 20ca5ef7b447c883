// Small levels drawn as text for the editor's tests: '.' empty, 'a' and 'b' Plain (frames 0
// and 1), '2' Cracked, '3' Triple, 'S' Strong, 'q' a breakable kind that does not count (5).
// Rows not given are empty.
#pragma once

#include "game/editor/level_edits.h"
#include "shared_fixture.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct TextLevel {
    Brick cells[CellCount];
};

inline Brush BrushFor(char symbol)
{
    switch (symbol) {
    case 'a': return {0, Plain, 1.0f};
    case 'b': return {1, Plain, 1.0f};
    case '2': return {30, Cracked, 1.0f};
    case '3': return {31, Triple, 1.0f};
    case 'S': return {27, Strong, 1.0f};
    case 'q': return {3, 5, 1.0f};
    default: return Eraser;
    }
}

inline char SymbolFor(const Brick& brick)
{
    for (char symbol : std::string("ab23Sq")) {
        Brush brush = BrushFor(symbol);
        if (brick.kind == brush.kind && brick.frame == brush.frame)
            return symbol;
    }
    return brick.kind == Empty ? '.' : '?';
}

inline void DrawLevel(Brick* cells, const std::vector<std::string>& rows)
{
    for (int k = 0; k < CellCount; ++k)
        cells[k] = EmptyCell(k);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            PaintCell(cells, int(r) * GridColumns + int(c), BrushFor(rows[r][c]));
}

// The first `count` rows as text.
inline std::vector<std::string> LevelRows(const Brick* cells, int count)
{
    std::vector<std::string> rows;
    for (int r = 0; r < count; ++r) {
        std::string row;
        for (int c = 0; c < GridColumns; ++c)
            row += SymbolFor(cells[r * GridColumns + c]);
        rows.push_back(row);
    }
    return rows;
}

// A set on the heap (1.2 MB).
struct SetHolder {
    SetBricks levels;
};

inline std::unique_ptr<SetHolder> NewSet()
{
    return std::make_unique<SetHolder>();
}

// The shipped levels, as the build compiled them.
inline std::unique_ptr<SetHolder> ShippedLevels()
{
    auto set = NewSet();
    std::vector<uint8_t> bytes = ReadBytes(GameFolder / "data" / "levels.mv");
    if (bytes.size() == sizeof(SetBricks))
        std::memcpy(set.get(), bytes.data(), bytes.size());
    else
        ADD_FAILURE() << "the build's data/levels.mv has " << bytes.size() << " bytes";
    return set;
}
