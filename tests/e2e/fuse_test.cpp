// End-to-end cases on file systems mounted through FUSE from image files the
// cases make: the stand-in's ways of renaming without ever replacing.

#include "harness.hpp"

#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// File systems that offer neither an atomic no-replace rename nor hard links,
// as on USB sticks: FAT and exFAT through FUSE, each mounted for its case from
// an image file of its own and unmounted again.
struct FuseMount {
    const char* title;
    std::vector<std::pair<const char*, const char*>>
        needs;         // commands, and the Debian package of each
    const char* mount; // shell commands; $img is the image, $mnt the folder
    const char* unmount;
};

const FuseMount fuse_mounts[] = {
    {"FAT through fusefat",
     {{"mkfs.fat", "dosfstools"}, {"fusefat", "fusefat"}},
     "truncate -s 16M \"$img\" && mkfs.fat \"$img\" >/dev/null &&"
     " fusefat -o rw+ \"$img\" \"$mnt\" >/dev/null 2>&1",
     "umount \"$mnt\""},
    // exfat-fuse needs a block device, so the image goes through a loop device.
    {"exFAT through exfat-fuse",
     {{"mkfs.exfat", "exfatprogs"}, {"mount.exfat-fuse", "exfat-fuse"}, {"losetup", "mount"}},
     "truncate -s 16M \"$img\" && mkfs.exfat \"$img\" >/dev/null &&"
     " losetup -f --show \"$img\" > \"$img.device\" &&"
     " { mount.exfat-fuse \"$(cat \"$img.device\")\" \"$mnt\" >/dev/null 2>&1 ||"
     " { losetup -d \"$(cat \"$img.device\")\"; exit 1; }; }",
     "umount \"$mnt\" && losetup -d \"$(cat \"$img.device\")\""},
};

// Why the FUSE cases cannot run here, or empty when they can.
std::string why_fuse_cannot_run(const FuseMount& mount)
{
    if (geteuid() != 0) {
        return "mounting a file system needs root";
    }
    if (!fs::exists("/dev/fuse")) {
        return "there is no /dev/fuse";
    }
    for (const auto& [command, package] : mount.needs) {
        if (std::system(("command -v " + std::string(command) + " >/dev/null").c_str()) != 0) {
            return std::string(command) + " is not installed (Debian package " + package + ")";
        }
    }
    return {};
}

// Runs one of a mount's shell commands for the image and folder given.
int run_mount_command(const char* commands, const fs::path& image, const fs::path& folder)
{
    const std::string command = "img=" + quoted_for_shell(image.string()) +
                                " mnt=" + quoted_for_shell(folder.string()) + "; " + commands;
    return std::system(command.c_str());
}

// Unmounts when the case ends, however it ends.
struct Mounted {
    const FuseMount& mount;
    fs::path image;
    fs::path folder;
    ~Mounted() { EXPECT_EQ(run_mount_command(mount.unmount, image, folder), 0) << mount.title; }
};

void PrintTo(const FuseMount& mount, std::ostream* os) { *os << mount.title; }

class NativeFileSystemsWithoutHardLinks : public NativeRun,
                                          public testing::WithParamInterface<FuseMount> {};

TEST_P(NativeFileSystemsWithoutHardLinks, RenameAndNeverReplace)
{
    const FuseMount& mount = GetParam();
    const std::string why = why_fuse_cannot_run(mount);
    if (!skip_unless(why.empty(), why)) {
        return;
    }
    const fs::path mount_folder = scratch_ / "mounted";
    fs::create_directory(mount_folder);
    const fs::path image = scratch_ / "image";
    ASSERT_EQ(run_mount_command(mount.mount, image, mount_folder), 0);
    const Mounted mounted{mount, image, mount_folder};
    folder_ = mount_folder;
    write_pairs(3);
    write(".2.in", "taken");

    const RunResult result = run("3");
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.errors,
              "ren: test2.in was not renamed to .2.in: the new name is already taken\n"
              "ren: not renamed: 1 of 6 files\n");
    Folder expected = converted_folder(3);
    expected[".2.in"] = "taken";
    expected["test2.in"] = "input of 2";
    EXPECT_EQ(folder(), expected);

    // A second run replaces ".info" there too, and loses nothing.
    const RunResult second = run("3");
    EXPECT_EQ(second.status, 1) << second.errors;
    EXPECT_EQ(second.errors,
              "ren: test2.in was not renamed to .2.in: the new name is already taken\n"
              "ren: 5 of 6 files already had their new names\n"
              "ren: not renamed: 1 of 6 files\n");
    EXPECT_EQ(folder(), expected);
}

INSTANTIATE_TEST_SUITE_P(Mounts, NativeFileSystemsWithoutHardLinks, testing::ValuesIn(fuse_mounts),
                         ByTitle());

// Entries whose type the folder does not give (ext4 made without its
// filetype feature gives every entry DT_UNKNOWN), on a file system mounted
// from an image file through a loop device, are read as any others; and a
// test file that is a symbolic link is renamed as the link itself, its
// target left as it is.
const FuseMount untyped_entries{
    "ext4 without entry types",
    {{"mkfs.ext4", "e2fsprogs"}, {"losetup", "mount"}},
    "truncate -s 16M \"$img\" && mkfs.ext4 -q -O ^filetype,^has_journal \"$img\" &&"
    " mount -o loop \"$img\" \"$mnt\"",
    "umount \"$mnt\""};

TEST_F(NativeRun, EntriesOfNoKnownTypeAndLinksAreFilesOfTheRun)
{
    if (!skip_unless(geteuid() == 0, "mounting a file system needs root")) {
        return;
    }
    for (const auto& [command, package] : untyped_entries.needs) {
        if (!skip_unless(
                std::system(("command -v " + std::string(command) + " >/dev/null").c_str()) == 0,
                std::string(command) + " is not installed (Debian package " + package + ")")) {
            return;
        }
    }
    const fs::path mount_folder = scratch_ / "mounted";
    fs::create_directory(mount_folder);
    const fs::path image = scratch_ / "image";
    if (!skip_unless(run_mount_command(untyped_entries.mount, image, mount_folder) == 0,
                     "an image cannot be mounted through a loop device here")) {
        return;
    }
    const Mounted mounted{untyped_entries, image, mount_folder};
    fs::remove_all(mount_folder / "lost+found");
    // The folder mounted, whose entries have no type, and an ordinary one,
    // where the link's entry says it is a link.
    for (const fs::path& where : {mount_folder, scratch_ / "typed"}) {
        SCOPED_TRACE(where);
        fs::create_directories(where);
        folder_ = where;
        write_pairs(2);
        write("kept.txt", "the link's target");
        fs::remove(folder_ / "test2.out");
        fs::create_symlink("kept.txt", folder_ / "test2.out");

        // The folder's reading itself sees the link: the preview foretells
        // no failure.
        RunOptions preview;
        preview.arguments = "-n";
        const RunResult foretold = run("2", preview);
        EXPECT_EQ(foretold.status, 0) << foretold.output << foretold.errors;
        EXPECT_EQ(foretold.output.find("# would fail"), std::string::npos) << foretold.output;

        const RunResult result = run("2");
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / ".2.out")));
        EXPECT_EQ(fs::read_symlink(folder_ / ".2.out"), "kept.txt");
        EXPECT_EQ(read_file(folder_ / "kept.txt"), "the link's target");
        for (const char* name : {".1.in", ".1.out", ".2.in", ".info"}) {
            EXPECT_TRUE(fs::exists(folder_ / name)) << name;
        }
        for (const char* name : {"sample.in", "sample.out", "test2.in"}) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / name))) << name;
        }
    }
}

} // namespace
