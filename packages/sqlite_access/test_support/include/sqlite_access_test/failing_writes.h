#pragma once

namespace sqlite_access_test {

/// While one lives, every write SQLite makes to a file of a connection opened after the first
/// one was made fails as on a full disk (SQLITE_FULL); reads go on as before. On its first use
/// the forwarding file system is made SQLite's default, and stays so for the process: a
/// connection opened then keeps writing through it and fails again under the next one.
class DiskFull
{
public:
    DiskFull();
    ~DiskFull();
    DiskFull(const DiskFull &) = delete;
    DiskFull &operator=(const DiskFull &) = delete;

    /// Space is free again before the end of the scope.
    void end();

    /// Makes the forwarding file system SQLite's default without failing anything, so that a
    /// connection opened now can be made to fail later by a DiskFull.
    static void install();

private:
    bool _active = true;
};

} // namespace sqlite_access_test
