#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The disk work of a save written on a thread of its own (see cBackgroundSave): plain file calls on
// disk paths, which touch nothing of the game or the engine, not even the error text or a log, so that
// they may run beside the game's frames. Failures come back as texts for the game's thread to report.
class cSaveDisk
{
public:
    virtual ~cSaveDisk() = default;

    // Renames the file over the target in one step: "" when done, else why not.
    std::string rename(const std::string& from, const std::string& to);
    // Replaces the file's content in one step: a temporary file beside it (".<name>.XXXXXX", 0600),
    // every write checked, its data synced, renamed over it, then the folder synced. "" when done;
    // else "Can't write file "<path>": <what failed>; the previous copy is kept.", with the file as it was.
    std::string replace(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // Told on the game's thread just before it waits for a write made with this disk to end. A real disk
    // has nothing to do; a test's disk that holds its syncs lets them go here, to see that the game waits.
    virtual void gameWaitsForTheWrite() {}

protected:
    // Puts what was written to a file or folder onto the disk (fsync): the slow part, which a test
    // holds to see the game go on meanwhile. False when it failed.
    virtual bool sync(int fd);
};
