/* The record the BPF programs hand to the reader, one per task from the task iterator or the
 * walk, and one per ended process through the ring buffer. Shared by the BPF program (C, vmlinux.h
 * types) and the reader (C++, <linux/types.h>). */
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

/* The walk's listing: as many records as fill 16 pages with the count before them. */
#define LISTING_ROOM 455
struct task_listing {
    __u32 count;
    __u32 pad;
    struct task_figures task[LISTING_ROOM];
};

/* What the walk returns instead of the count: the tasks did not all fit; or the caller is not
 * in the initial pid namespace, where it would list tasks the iterator does not show it. */
#define WALK_FULL (LISTING_ROOM + 1)
#define WALK_ELSEWHERE (LISTING_ROOM + 2)

#endif
