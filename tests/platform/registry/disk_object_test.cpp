// Naming and ordering the disks of a diskstats text by the mount table.
#include <gtest/gtest.h>

#include "platform/registry/live_objects.h"

using namespace platform::registry;

namespace {

// Disks whose mount points agree in their first characters are told apart, listed in the order
// of their mount points whatever the order of diskstats; a device mounted twice takes its
// shortest mount point, and one mounted nowhere is left out, as is a line cut short.
TEST(DiskObject, DisksAreNamedByMountPointAndOrderedByIt) {
    const std::string mountinfo = "25 1 8:1 / /var/log rw - ext4 /dev/sda1 rw\n"
                                  "26 1 8:2 / /var rw - ext4 /dev/sda2 rw\n"
                                  "27 1 8:3 / /boot/efi/a\\040b rw - vfat /dev/sda3 rw\n"
                                  "28 1 8:3 / /boot rw - vfat /dev/sda3 rw\n"
                                  "29 1 0:22 / /proc rw - proc proc rw\n"
                                  "30 1 8:4 / /srv rw - ext4 /dev/sda4 rw\n";
    const std::string diskstats = "   8       0 sda 9 0 9 0 9 0 9 0 0 9 9\n"
                                  "   8       1 sda1 10 0 20 0 30 0 40 0 0 50 50\n"
                                  "   8       2 sda2 1 0 2 0 3 0 4 0 0 5 5\n"
                                  "   8       3 sda3 7 0 7 0 7 0 7 0 0 7 7\n"
                                  "   8       4 sda4 7 0 7 0 7";
    const std::vector<Disk> disks = ListDisks(diskstats, ParseMountPoints(mountinfo));
    ASSERT_EQ(disks.size(), 3u);
    EXPECT_EQ(disks[0].name, "/boot");
    EXPECT_EQ(disks[1].name, "/var");
    EXPECT_EQ(disks[2].name, "/var/log");
    EXPECT_EQ(disks[2].reads, 10u);
    EXPECT_EQ(disks[2].writes, 30u);
    EXPECT_EQ(disks[2].sectors, 60u);
    EXPECT_EQ(disks[2].busyMs, 50u);
    EXPECT_EQ(disks[1].reads, 1u);

    const MountPoints spaced = ParseMountPoints("27 1 8:3 / /mnt/a\\040b rw - vfat x rw\n");
    EXPECT_EQ(spaced.at({8, 3}), "/mnt/a b");
}

} // namespace
