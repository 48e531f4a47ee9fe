// The file system seam: DOS paths opened for reading, replacing and appending.
//
// The rules every program keeps through it, written once above the
// platform's calls (file_system.cc assembles them). Each names the tests
// that hold it; a change that breaks one must fail them.
//
// 1. A file is replaced whole or not at all. At every moment, and after a
//    crash at any point, it is its old bytes or its new bytes, never a mix.
//    CrashSafety.VestrelKilledBeforeEachSystemCallLeavesWholeFiles,
//    SaveKilled.BeforeEachSystemCallTheListIsOldOrNew,
//    FileSystemFaults.AReplacementLeavesTheOldFileOrTheNew
//
// 2. A replacement becomes visible by one move, at its commit: until then
//    its bytes are held (up to kReplacementBuffer) or in a temporary file
//    beside the target, and whoever opens the target gets the old file.
//    Given up, or failed, it leaves the old file and no temporary file (one
//    that could not be removed goes once its process has ended, 4). A
//    target another process holds open (Windows) is waited for up to
//    kFileWait, then failure 70 with the old file kept.
//    FileSystemReplacement.OthersReadTheOldFileUntilTheCommit,
//    FileSystemWin32Test.AMenuHeldOpenIsReplacedOnceItsReaderLetsGo
//
// 3. Durable when: a replacement's bytes are synced before its move, an
//    append's at its commit. A directory's names are synced after its last
//    change and before a name changes in another directory, and all before
//    the lock is let go (or at make_durable): files reach the disk in the
//    order they were replaced, and the next node to take the lock finds
//    them there.
//    FileSystemDurability.BytesReachTheDiskBeforeTheirName,
//    CrashSafety.EachDirectorySyncedAfterItsLastRenameBeforeAnotherDirectoryChanges,
//    SaveTraced.TheSavedListIsSyncedBeforeTheLockGoes
//
// 4. A crash leaves, besides whole files, only the dead process's temporary
//    files ".NAME.<mark>PID.XXXXXX" beside the files it was replacing. The
//    next run that reads or replaces such a file removes them; those of a
//    live process, or of a node of the other system on a shared
//    directory, stay.
//    FileSystemTemporaries.OnlyThoseOfADeadProcessOfThisSystemAreCleared,
//    ChannelsTest.StaleTemporaryFilesOfEachFileOfADirectoryAreRemoved
//
// 5. The lock is an exclusive lock on byte 0 of vestrel.lck beside the door
//    list, which Linux and Windows nodes both honour. vestrel holds it from
//    before it reads the list until its menus and usage log record are
//    written; vledit and vlconvt while they read the list and again while
//    they save it. It is waited for up to the caller's timeout, then
//    failure 70, and a lock not had is never left held. vestrel.err is
//    added to under it after a short wait, or without it; nothing else
//    (drop files, a node's own files) is under it.
//    LockTest.LockHeldElsewhereIsFailure70AfterTheTimeout,
//    ManyNodes.EightNodesAndAnEditorSaveLoseNoStamp,
//    MixedNodes.LinuxAndWindowsNodesShareOneLock,
//    FileSystemFaults.AFailedLockIsNotLeftHeld
//
// 6. An append writes at the end, or over the first Ctrl-Z of the last 128
//    bytes, and changes a file only once something is written. The bytes
//    before that point stay whole, followed by the new ones or, where the
//    writing stopped (a crash, a full disk), the first of them. An append
//    to a file that must be there never makes one.
//    ChannelsTest.AppendAtTheEndOrOverALateCtrlZ,
//    ChannelsTest.AppendWithNothingWrittenChangesNothing,
//    FileSystemFaults.AnAppendToAnExistingFileLeavesItOldOrWhole,
//    FullDisk.TheUsageLogRecordCutAtEachByte
//
// 7. A DOS path names one file however it is spelled: a drive letter or a
//    share, either separator, any case (the exact spelling first). A
//    directory on the way that is not there is failure 76; a read-only file
//    is neither replaced nor removed.
//    ChannelsTest.NamesMatchWithoutRegardToCase,
//    ChannelsTest.ANameSpelledExactlyWinsOverOtherCases,
//    ChannelsTest.MissingDirectoryIs76,
//    FileSystemPosixTest.ReadOnlyFileIsNotReplacedNorRemoved
//
// 8. While a run remembers directories (RememberedDirectories), it lists
//    each once and sees its own changes there; a name another process makes
//    meanwhile may go unseen until the run ends.
//    FileSystemRemembering.ARunListsADirectoryOnceAndSeesItsOwnChanges
//
// 9. Every failing call throws one Failure with the runtime's number for
//    what the call was for.
//    FileSystemFaults.AnErrorIsTheFailureOfWhatTheCallWasFor
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_time.h"

namespace vestrel {

class PlatformFiles;

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Up to size bytes; 0 at the physical end of the file.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // When the file was last written, as the look before the open found it.
  virtual std::optional<FileTime> written() const { return std::nullopt; }
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual void write(const char* bytes, std::size_t size) = 0;
  // Hands what write holds back to the system now, so that a full disk
  // shows before any commit.
  virtual void write_out() {}
  // Makes everything written durable and visible under the file's name; the
  // name itself may wait for FileSystem::make_durable.
  virtual void commit() = 0;
  // Gives up: a replacement leaves the old file whole.
  virtual void abandon() = 0;
  // Of an append: the byte just before the point where the writes go, or
  // nothing when they go at the start of the file. A byte that could not be
  // read is given as NUL, which ends no line.
  virtual std::optional<char> byte_before() const { return std::nullopt; }
};

// What a DOS path names, as a look tells without changing anything.
struct PathLook {
  bool exists = false;
  bool directory = false;
  // By this process: a file's bytes, a directory's names; of a file not
  // there, whether its directory takes a new one.
  bool writable = false;
};

// Held while it lives.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Every operation throws a Failure with the runtime's number.
// How long a node waits for another to let go of a file: the lock, or a
// menu another process holds open while it shows it.
inline constexpr std::chrono::milliseconds kFileWait{10'000};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The name the path stands for on this system; two paths to one file give one name.
  virtual std::string resolve(std::string_view dos_path) = 0;

  virtual std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) = 0;

  // A new content for the file, taking its place only at commit.
  virtual std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) = 0;

  // Writes go to the end, or over the first Ctrl-Z of the last 128 bytes.
  virtual std::unique_ptr<WritableFile> open_append(std::string_view dos_path) = 0;

  // The same, but only to a file that is there: nullptr when it is not.
  virtual std::unique_ptr<WritableFile> open_append_existing(std::string_view dos_path);

  // Gone from its directory; a file that is not there is no failure.
  virtual void remove(std::string_view dos_path) = 0;

  // When the file was last written; none when there is no such file.
  virtual std::optional<FileTime> modified_at(std::string_view dos_path) = 0;

  // For a board check, which must change nothing: what lies at the path (a
  // directory on the way that is not there is failure 76); a read that
  // leaves what a dead run left beside the file; and whether the lock could
  // be taken now (false while another holds it), its file not made. A file
  // system that does not offer them fails with failure 5.
  virtual PathLook look(std::string_view dos_path);
  virtual std::unique_ptr<ReadableFile> open_read_as_found(std::string_view dos_path);
  virtual bool lock_free_beside(std::string_view dos_path, std::string_view lock_name);

  // An exclusive lock on the file lock_name in the directory of dos_path.
  virtual std::unique_ptr<FileLock> lock_beside(std::string_view dos_path, std::string_view lock_name,
                                                std::chrono::milliseconds timeout) = 0;

  // Makes the names of every file committed so far durable. A system that
  // syncs a directory once after its last rename rather than after each does
  // it here; one whose commit is durable by itself has nothing to do.
  virtual void make_durable() {}

  // While on, what the thread has seen of directories (the names in each,
  // the directories on its paths) is kept and not looked at again: for a
  // short run, which alone changes its directories while it lasts.
  virtual void remember_directories(bool /*on*/) {}

  // What a program tells a sysop of the machine it runs on, not of a DOS
  // path's file. A file system that knows no better answers as the
  // machine's own.
  // The path from the root, as this system names it: a relative one from
  // the current directory; "" when the system cannot say.
  virtual std::string full_path(std::string_view path);
  // The directory a file at the path lies in, or would be made in, from the
  // root with every link on the way followed.
  virtual std::string real_directory_of(std::string_view path);
  // The names in a directory of this system, "." and ".." left out; none
  // where it cannot be listed.
  virtual std::vector<std::string> names_in(std::string_view directory);
  // The time a file written now would carry: what a file's age is told from.
  virtual FileTime now();
};

// A run's memory of directories, for as long as it lives.
class RememberedDirectories {
 public:
  explicit RememberedDirectories(FileSystem& files) : files_(files) { files_.remember_directories(true); }
  ~RememberedDirectories() { files_.remember_directories(false); }
  RememberedDirectories(const RememberedDirectories&) = delete;
  RememberedDirectories& operator=(const RememberedDirectories&) = delete;

 private:
  FileSystem& files_;
};

// The machine's own file system: DOS paths mapped onto POSIX ones, or on
// Windows the DOS paths themselves.
FileSystem& system_file_system();

// The file rules over the calls given: for tests that make a call fail.
std::unique_ptr<FileSystem> file_system_over(PlatformFiles& calls);

// The path of name in directory, separated as the directory already is
// ("C:\DOORS" or "/srv/bbs/doors"), with a backslash, as node files are
// written, when it shows no separator: a path in a report is written one
// way, never two mixed.
std::string path_in(std::string_view directory, std::string_view name);

// What a sysop does about a drive letter that leads nowhere on this system.
std::string drive_advice(char letter);

}  // namespace vestrel
