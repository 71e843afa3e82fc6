// The interface menu's items: the window and text sizes it offers and the ids its results
// carry, for the menu, its handler and the tests.
#pragma once

#include <array>

namespace kelu::interfacemenu
{

inline constexpr std::array<float, 7> sizes { 0.65f, 0.75f, 0.85f, 1.0f, 1.15f, 1.3f, 1.5f };
inline constexpr std::array<float, 5> textSizes { 0.9f, 1.0f, 1.15f, 1.3f, 1.5f };

inline constexpr int firstSizeItem = 100;     // + the index in `sizes`
inline constexpr int firstTextSizeItem = 200; // + the index in `textSizes`
inline constexpr int reverseLinkItem = 300;
inline constexpr int resetItem = 400;

inline constexpr int sizeItem (int index) noexcept { return firstSizeItem + index; }
inline constexpr int textSizeItem (int index) noexcept { return firstTextSizeItem + index; }

} // namespace kelu::interfacemenu
