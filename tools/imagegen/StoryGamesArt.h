// The pictures of the story's games rooms: the rooms' backgrounds and the table of their close-up views.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the four rooms (games_room_a … _d, 1024 × 768) and the table (games_table, 1000 × 520) to `files`.
void AddStoryGamesArt(std::vector<TOutputFile>& files);
