// The BBS drop file of the caller, DOOR.SYS or DOOR32.SYS: which one a node
// reads, its lines as read, and the caller's values that vestrel and vlview use.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common/channels.h"
#include "common/file_system.h"
#include "common/text.h"

namespace vestrel {

enum class DropFileKind { kDoorSys, kDoor32Sys };

// Where each kind keeps what vestrel uses (line numbers from 1).
struct DropFileLayout {
  int baud;
  int caller_name;
  int minutes_left;
  int graphics;
  int node;
};
inline constexpr DropFileLayout kDoorSysLayout{2, 10, 19, 20, 4};
inline constexpr DropFileLayout kDoor32SysLayout{3, 6, 9, 10, 11};
const DropFileLayout& layout_of(DropFileKind kind);

// DOOR32.SYS when the last part of the path is that name in any case.
DropFileKind drop_file_kind(std::string_view path);

// Files of the two kinds written closer together than this count as written
// at one moment (a FAT drive keeps times to two seconds).
inline constexpr std::chrono::seconds kDropFileTimeMargin{2};

// The file a node reads for the DOOR.SYS or DOOR32.SYS its node file names:
// that one, unless the other kind lies in the same directory and either the
// named one is not there or the other was written later (a host that writes
// one kind per door leaves the other behind, stale). Any other name is read
// as it is.
Text drop_file_to_read(FileSystem& files, std::string_view named_path);

// The lines of the drop file as read, line ends taken off; every line kept.
struct DropFile {
  DropFileKind kind = DropFileKind::kDoorSys;
  std::vector<Text> lines;
  // A Ctrl-Z ends what is read, but the bytes from it on are the BBS's and
  // go back into a rewritten file as they were, after the last line.
  Text past_data;
  bool last_line_ended = true;
  // What a rewritten file ends its lines with: a file whose first line ends
  // in LF alone (as hosts on Linux write them) is read and written that way.
  std::string_view line_end = "\r\n";
  // When the file was last written; none where the system did not say.
  std::optional<FileTime> written;

  // Line number from 1; the empty text past the last line.
  const Text& line(int number) const;
  int count() const { return static_cast<int>(lines.size()); }
  const DropFileLayout& layout() const { return layout_of(kind); }

  // As read, blanks and all; empty when the file is too short.
  const Text& caller_name() const { return line(layout().caller_name); }
  const Text& minutes_left() const { return line(layout().minutes_left); }
  // The node the host wrote the file for, as read.
  const Text& node() const { return line(layout().node); }
  // ASCII, ANSI, AVATAR, RIP or MAX; empty for a value the kind does not define.
  std::string_view graphics_mode() const;
};

// The lines of data (the bytes before any Ctrl-Z) as the kind is read:
// lines end at a CR (the LF after it taken with it), or at LF alone when the
// first line does; NUL bytes are no data.
DropFile parse_drop_file(DropFileKind kind, std::string_view data);

// Reads the file at path as its name says, calling on_line once a line.
DropFile read_drop_file(Channels& channels, std::string_view path, const std::function<void()>& on_line = {});

}  // namespace vestrel
