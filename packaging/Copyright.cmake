# Who holds the copyright, and since when: one place for the Debian copyright file, the software
# centre metadata and the Windows program's version resource, so that they cannot disagree.
set(VP_COPYRIGHT_YEAR 2026)
set(VP_COPYRIGHT_HOLDER "The Veltrane Pro developers")
