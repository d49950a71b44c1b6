#pragma once
// Where the game's data files (assets/: the catalogue, the ad network's settings) are, from
// wherever the game was started.
//
// The folders, in order: $RS_ASSETS when it is set (and then only there: an override that
// points nowhere is an error, not a reason to read something else); the "assets" folder
// beside the program; the installed data folder beside it (<prefix>/bin/rodasolta reads
// <prefix>/share/rodasolta/assets); "assets" in the folders above the program (a build
// folder inside the source tree, and test programs deeper in it). The working folder plays
// no part: the game finds the same data from wherever it is started.

#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct AssetLookup {
  std::string path;                // the file found, empty when none
  std::vector<std::string> tried;  // the folders looked in, in order
  // "NAME not found; looked in A, B, C", for the log when path is empty.
  std::string error;
};

// The folders for a program at `program` (its full path) with the override `override`
// (empty when unset).
std::vector<std::string> AssetFolders(const std::string& program, const std::string& override);
// Looks for one file in those folders.
AssetLookup FindAssetIn(std::string_view name, const std::vector<std::string>& folders);
// Looks for one file for this program and this environment.
AssetLookup FindAsset(std::string_view name);

}  // namespace rs
