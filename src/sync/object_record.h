// What each machine did to a month's objects, so that a merge keeps an object unless some machine's
// user removed it, whatever a sync engine did to the month file (kept the other machine's file,
// delivered it late or twice). Each machine writes only its own record beside its presence,
// DATA/.sync/MACHINE/MEPOyyyymm.objects, so records never conflict; every copy reads all of them.
//
// An object is known by its lines and its place among equal objects (the second of two equal
// strokes is another object than the first). A record counts, per object, how often that machine
// added it (drew it, redid it) and how often it removed it (undo, 全削除, a restore that dropped it).
// Over all machines, an object stands while it was added more often than removed. Objects no record
// names (drawn before there were records) merge as the files say.
#pragma once

#include "scribble/scribble_lines.h"

#include <QString>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

// The identities of a log's objects, in order (parallel to objectsOf).
std::vector<std::string> objectIds(const ScribbleLines& log);

struct ObjectTally {
    int added = 0;
    int removed = 0;
    bool stands() const { return added > removed; }
};
using ObjectTallies = std::unordered_map<std::string, ObjectTally>;

// The record file of `machine` for `monthFile` (DATA/MEPOyyyymm.DAT).
QString objectRecordPath(const QString& monthFile, const QString& machine);
// All machines' records of the month, summed.
ObjectTallies readObjectRecords(const QString& monthFile);
// Adds to `machine`'s record of the month: one addition of each of `added`, one removal of each of
// `removed`. Written whole. False when it could not be written.
bool recordObjects(const QString& monthFile, const QString& machine, const std::set<std::string>& added,
                   const std::set<std::string>& removed);

// Brings `log` (a whole log with its header) in line with the records: objects recorded as removed
// more often than added leave; objects of `sources` that the records say stand and `log` lacks are
// appended. True when `log` changed.
bool settleByRecords(ScribbleLines& log, const std::vector<const ScribbleLines*>& sources, const ObjectTallies& tallies);

}  // namespace tv
