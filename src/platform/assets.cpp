/*
 * Builds an ordered list of candidate folders and returns the first regular file of the wanted
 * name found in them. FindAsset takes the program's path from /proc/self/exe and the override from
 * RS_ASSETS, then passes them through AssetFolders to FindAssetIn. Nothing is cached, so each
 * lookup reads the link and the environment again.
 */
#include "platform/assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace rs {

namespace fs = std::filesystem;

namespace {

// Folders above the program that may hold the source tree's assets: build/<preset>/, and
// test programs down to build/<preset>/tests/<kind>/<folder>/.
constexpr int kFoldersUp = 5;

void Add(std::vector<std::string>& out, const fs::path& folder) {
  const std::string s = folder.lexically_normal().string();
  if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
}

}  // namespace

std::vector<std::string> AssetFolders(const std::string& program, const std::string& override) {
  std::vector<std::string> out;
  if (!override.empty()) {
    Add(out, fs::path(override));
    return out;
  }
  if (!program.empty()) {
    const fs::path dir = fs::path(program).parent_path();
    Add(out, dir / "assets");
    Add(out, dir / ".." / "share" / "rodasolta" / "assets");
    fs::path up = dir;
    // For /src/build/dev/game this adds /src/build/assets, /src/assets and /assets, then stops
    // because up is the root.
    for (int i = 0; i < kFoldersUp && up.has_parent_path() && up != up.root_path(); ++i) {
      up = up.parent_path();
      Add(out, up / "assets");
    }
  }
  return out;
}

AssetLookup FindAssetIn(std::string_view name, const std::vector<std::string>& folders) {
  AssetLookup r;
  r.tried = folders;
  std::error_code ec;
  for (const std::string& folder : folders) {
    const fs::path file = fs::path(folder) / std::string(name);
    // With ec, a folder that is missing or unreadable counts as not found instead of throwing.
    if (fs::is_regular_file(file, ec)) {
      r.path = file.string();
      return r;
    }
  }
  r.error = std::string(name) + " not found; looked in ";
  for (size_t i = 0; i < folders.size(); ++i) r.error += (i ? ", " : "") + folders[i];
  if (folders.empty()) r.error += "no folder";
  return r;
}

AssetLookup FindAsset(std::string_view name) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  const char* env = std::getenv("RS_ASSETS");
  // An unreadable link leaves only the override to search; an empty RS_ASSETS counts as unset.
  return FindAssetIn(name, AssetFolders(ec ? std::string() : program.string(),
                                        env && *env ? std::string(env) : std::string()));
}

}  // namespace rs
