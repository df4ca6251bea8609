// The runtime's in-memory files, started without an exception. Before the
// first frame the runtime makes some thirty folders and devices, and each
// asked first whether its name was taken by looking it up: a lookup that
// fails throws, and a page's first exception costs a millisecond (the
// browser works out where it was thrown). Its error type took another as it
// was made: an Error as its prototype, whose stack a browser with its
// developer tools attached (as the tests' and the benchmark's) records in
// full. Both are put right here, before the runtime starts its files, for
// emscripten 3.1.6 (Debian's); the unoptimised page, which checks more,
// keeps the runtime's own.
#if !ASSERTIONS
mergeInto(LibraryManager.library, {
  $FS__postset: (function (postset) {
    return function () {
      return `
// A name is taken when the table of names has it, or, in a folder that
// looks names up itself (/proc/self/fd), when that finds it; in the
// memory's own folders, a name the table lacks is not there.
FS.mayCreate = function (dir, name) {
  if (!FS.mayLookup(dir)) {
    for (var node = FS.nameTable[FS.hashName(dir.id, name)]; node; node = node.name_next) {
      if (node.parent.id === dir.id && node.name === name) return 20 /* EEXIST */;
    }
    if (dir.node_ops.lookup !== MEMFS.node_ops.lookup) {
      try {
        FS.lookup(dir, name);
        return 20 /* EEXIST */;
      } catch (e) {
      }
    }
  }
  return FS.nodePermissions(dir, 'wx');
};
FS.ensureErrnoError = function () {
  if (FS.ErrnoError) return;
  FS.ErrnoError = /** @this{Object} */ function ErrnoError(errno, node) {
    this.node = node;
    this.setErrno = /** @this{Object} */ function (errno) { this.errno = errno; };
    this.setErrno(errno);
    this.message = 'FS error';
  };
  FS.ErrnoError.prototype = Object.create(Error.prototype);
  FS.ErrnoError.prototype.constructor = FS.ErrnoError;
  FS.genericErrors[44 /* ENOENT */] = new FS.ErrnoError(44 /* ENOENT */);
  FS.genericErrors[44 /* ENOENT */].stack = '<generic error, no stack>';
};
` + postset.call(this);
    };
  })(LibraryManager.library.$FS__postset),
});
#endif
