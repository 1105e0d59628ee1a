#pragma once

#include <QIcon>

namespace qb {

class KeyedTree;

// The pictures of the Schedule History window's trees, by their numbers.
namespace HistoryPictures {
constexpr int Report = 5;
constexpr int Failure = 7;
constexpr int Recurrence = 8;
constexpr int Run = 9;
constexpr int Frequency = 10;
constexpr int FrequencySelected = 11;
constexpr int Package = 12;

// The picture of a number: the icon theme's, or one drawn here where the theme has none.
QIcon picture(int number);
// Gives a tree every picture the history trees use.
void install(KeyedTree &tree);
} // namespace HistoryPictures

} // namespace qb
