#pragma once

// Takes the four settings records (Options, Company, Tax, Order) of an
// earlier folder layout into the `Misc` table of the shared data folder.
// Runs only while that folder has no `Misc` folder yet: the folder is created
// and, for each record, the first earlier file found is moved there, either
// "<name>.dat" in the shared folder or the single file named "Misc\<name>.dat"
// (a backslash inside the name) that the earlier layout left there. A move is
// a rename, or a copy followed by deleting the source when the two lie on
// different file systems; a source that cannot be copied stays where it is.
void MigrateMiscFiles();

// The installation step's entry to MigrateMiscFiles.
void RunMiscFilesMigration();
