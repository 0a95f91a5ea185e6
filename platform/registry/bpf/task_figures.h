/* The record the BPF programs hand to the reader, one per task from the task iterator or the
 * walk, and one per ended process through the ring buffer. Shared by the BPF programs (C,
 * vmlinux.h types) and the reader (C++, <linux/types.h>). */
#ifndef QUORVAN_TASK_FIGURES_H
#define QUORVAN_TASK_FIGURES_H

/* File operations and bytes, as /proc/PID/io counts them. */
struct task_io {
    __u64 syscr, syscw, rchar, wchar;
};

struct task_figures {
    __u32 tgid;
    __u32 leader;      /* 1: the thread group's leader, and the process's own fields are set */
    __u64 runtime_ns;  /* this thread's run time; the leader's adds the ended threads' */
    __u64 faults;      /* minor + major, counted the same way */
    struct task_io io; /* this thread's own; an ended process's: all its threads' */
    /* The process's own fields, set on the leader's record only. */
    struct task_io handed; /* what its ended threads and the children it reaped left it */
    __u64 child_time;      /* the reaped children's time and faults: it grows at each reap */
    __u64 start_ns;        /* since boot */
    __u64 rss_pages;       /* file, anonymous and shared memory pages */
    __u32 parent;          /* its parent's tgid */
    __u32 threads;         /* as /proc/PID/stat's thread count */
    __s32 prio;            /* as /proc/PID/stat's priority field */
    char comm[16];
};

/* The walk lists the tasks into pages of this many records, 16 KB each: a few pages are
 * copied out at a sample where few tasks run, rather than one page larger than they fill. */
#define LISTING_PAGE 113
struct listing_page {
    struct task_figures task[LISTING_PAGE];
};

/* The walk returns how many tasks it listed; when they did not all fit the pages it was
 * given, how many there are, negated; WALK_ELSEWHERE where the caller is not in the initial
 * pid namespace, and the walk would list tasks that the iterator does not show it. */
#define WALK_ELSEWHERE (-2147483647 - 1)

#endif
