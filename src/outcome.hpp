// What came of one file of the run, and why a file did not get its new
// name. These are the run's own kinds: the interpreters hand them back, the
// run counts them, and the report words them.
#pragma once

// What came of one file of the run.
enum class Outcome {
    renamed,           // this run renamed it
    already_renamed,   // it had its new name before the run, and was left out
    renamed_meanwhile, // its rename failed, but its old name is gone and its new name there:
                       // something else renamed it during the run
    not_renamed,
    nothing_to_take_back, // an undo's file under neither name: left out, and no failure
};

// Why a file of the run did not get its new name.
enum class Failure {
    none,
    interpreter_not_started, // the interpreter could not be started for its line
    folder_not_reached,      // the interpreter could not change to the folder
    folder_unreadable,       // the folder could not be read to check the file
    no_such_file,            // its old name is not there
    new_name_taken,          // its new name is there already
    no_sign_of_rename,       // after its line, the names do not show the rename
    command_not_understood,  // the stand-in reads "ren OLD NEW" alone
    name_outside_folder,     // the stand-in renames files of the current folder alone
    system_error,            // the system refused the rename: LineResult::error says why
    not_a_file,              // a name of it is no regular file: no command was run for it
};
