/* The BPF source's programs: a task iterator that writes every task's figures at each read;
 * a walk over the task list that writes them, more cheaply, into pages the reader copies out;
 * and a hook at the end of every process that hands its final figures to a ring buffer.
 * Field offsets come from the running kernel's BTF (CO-RE), so one build loads on any kernel
 * with BTF. */
#include "vmlinux.h"

#include <bpf/bpf_core_read.h>
#include <bpf/bpf_helpers.h>
#include <bpf/bpf_tracing.h>

#include "task_figures.h"

char LICENSE[] SEC("license") = "GPL";

/* The mm counters that /proc/PID/stat's resident size adds up (include/linux/mm_types.h's
 * MM_FILEPAGES, MM_ANONPAGES, MM_SHMEMPAGES; MM_SWAPENTS, 2, is left out). */
#define RSS_FILE 0
#define RSS_ANON 1
#define RSS_SHMEM 3

/* Before Linux 6.2 the mm counters were atomics in a struct of their own. */
struct mm_rss_stat___old {
    atomic_long_t count[4];
} __attribute__((preserve_access_index));
struct mm_struct___old {
    struct mm_rss_stat___old rss_stat;
} __attribute__((preserve_access_index));

/* The ended processes, 152 bytes each with the ring's own header, in as much room as the
 * reader gives it when it loads the programs (one page here). Past its room an end is dropped
 * and counted in lost_ends. */
struct {
    __uint(type, BPF_MAP_TYPE_RINGBUF);
    __uint(max_entries, 4096);
} exits SEC(".maps");

struct {
    __uint(type, BPF_MAP_TYPE_ARRAY);
    __uint(max_entries, 1);
    __type(key, __u32);
    __type(value, __u64);
} lost_ends SEC(".maps");

/* The processes whose end was told, by pid and start: threads that end at the same moment can
 * each find none of the others left, and only the first of them tells the end. Old entries
 * make room for new ones; a pid and start are never those of another process. */
struct told_key {
    __u64 start_ns;
    __u32 pid;
    __u32 pad;
};
struct {
    __uint(type, BPF_MAP_TYPE_LRU_HASH);
    __uint(max_entries, 4096);
    __type(key, struct told_key);
    __type(value, __u8);
} told SEC(".maps");

/* The walk's pages, which the reader makes, and makes again with more room when they fall
 * short; they are held in the one slot of `listing`. */
struct listing_pages {
    __uint(type, BPF_MAP_TYPE_ARRAY);
    __uint(map_flags, BPF_F_INNER_MAP);
    __uint(max_entries, 1);
    __uint(key_size, sizeof(__u32));
    __uint(value_size, sizeof(struct listing_page));
};
struct {
    __uint(type, BPF_MAP_TYPE_ARRAY_OF_MAPS);
    __uint(max_entries, 1);
    __type(key, __u32);
    __array(values, struct listing_pages);
} listing SEC(".maps");

/* The tasks the walk has met so far: in memory rather than in a register, so that the
 * verifier sees each turn of the loop alike. */
__u32 walked = 0;

/* The open-coded task iterator and RCU's read lock, which it needs in a sleepable program. */
extern int bpf_iter_task_new(struct bpf_iter_task* it, struct task_struct* task,
                             unsigned int flags) __weak __ksym;
extern struct task_struct* bpf_iter_task_next(struct bpf_iter_task* it) __weak __ksym;
extern void bpf_iter_task_destroy(struct bpf_iter_task* it) __weak __ksym;
extern void bpf_rcu_read_lock(void) __weak __ksym;
extern void bpf_rcu_read_unlock(void) __weak __ksym;

static __s64 rss_counter(struct mm_struct* mm, int which) {
    if (bpf_core_type_exists(struct mm_rss_stat___old)) {
        struct mm_struct___old* old = (void*)mm;
        return BPF_CORE_READ(old, rss_stat.count[which].counter);
    }
    return mm->rss_stat[which].count;
}

/* The task pointers both programs get are typed by the kernel's BTF, so fields load
 * directly (each load guarded by the kernel), far cheaper than a helper call per field. */

/* Adds one thread's own counts. */
static __always_inline void add_thread(struct task_figures* out, struct task_struct* task) {
    out->runtime_ns += task->se.sum_exec_runtime;
    out->faults += task->min_flt + task->maj_flt;
    out->io.syscr += task->ioac.syscr;
    out->io.syscw += task->ioac.syscw;
    out->io.rchar += task->ioac.rchar;
    out->io.wchar += task->ioac.wchar;
}

/* The process's own fields, from its leader, and what its released threads left behind in
 * the signal struct: what /proc/PID/stat adds to the live threads' counts. The file counts
 * there are kept apart, since they hold the reaped children's too. */
static __always_inline void add_process(struct task_figures* out, struct task_struct* leader) {
    struct signal_struct* signal = leader->signal;
    out->tgid = leader->tgid;
    out->leader = 1;
    out->runtime_ns += signal->sum_sched_runtime;
    out->faults += signal->min_flt + signal->maj_flt;
    out->handed.syscr = signal->ioac.syscr;
    out->handed.syscw = signal->ioac.syscw;
    out->handed.rchar = signal->ioac.rchar;
    out->handed.wchar = signal->ioac.wchar;
    out->child_time = signal->cutime + signal->cstime + signal->cmin_flt + signal->cmaj_flt;
    out->parent = BPF_CORE_READ(leader, real_parent, tgid);
    out->threads = signal->nr_threads;
    out->start_ns = leader->start_boottime;
    out->prio = leader->prio - 100; /* less MAX_RT_PRIO, as task_prio() */
    bpf_probe_read_kernel_str(out->comm, sizeof out->comm, leader->comm);
    struct mm_struct* mm = leader->mm;
    if (mm) {
        __s64 pages =
            rss_counter(mm, RSS_FILE) + rss_counter(mm, RSS_ANON) + rss_counter(mm, RSS_SHMEM);
        out->rss_pages = pages > 0 ? pages : 0;
    }
}

/* A process whose threads have all ended waits only to be reaped: the exit hook has handed
 * over its figures already, so it is not listed twice. */
static __always_inline int ended(struct task_struct* task) {
    return task->signal->live.counter == 0;
}

/* One task's record into out, which holds zeros. */
static __always_inline void figures_of(struct task_figures* out, struct task_struct* task) {
    out->tgid = task->tgid;
    add_thread(out, task);
    if (task->pid == out->tgid) add_process(out, task);
}

SEC("iter/task")
int every_task(struct bpf_iter__task* ctx) {
    struct task_struct* task = ctx->task;
    if (!task || ended(task)) return 0;
    struct task_figures out = {};
    figures_of(&out, task);
    bpf_seq_write(ctx->meta->seq, &out, sizeof out);
    return 0;
}

/* Every task into the pages, each process's leader before its other threads; returns as
 * task_figures.h says. The task list is walked in place, without the pid lookups the
 * iterator makes for each task. */
SEC("syscall")
int walk_tasks(void* ctx) {
    if (bpf_get_current_task_btf()->thread_pid->level != 0) return WALK_ELSEWHERE;
    const __u32 slot = 0;
    void* pages = bpf_map_lookup_elem(&listing, &slot);
    if (!pages) return -1; /* none made yet: as though they were full */
    walked = 0;
    int fits = 1;
    struct bpf_iter_task tasks;
    struct task_struct* task;
    bpf_rcu_read_lock();
    bpf_iter_task_new(&tasks, NULL, BPF_TASK_ITER_ALL_THREADS);
    while ((task = bpf_iter_task_next(&tasks))) {
        /* The idle task the walk starts from is no process. */
        if (task->pid == 0 || ended(task)) continue;
        const __u32 n = walked;
        walked = n + 1;
        if (!fits) continue; /* only counted, for the room the reader makes next */
        const __u32 number = n / LISTING_PAGE, at = n - number * LISTING_PAGE;
        struct listing_page* page = bpf_map_lookup_elem(pages, &number);
        if (!page || at >= LISTING_PAGE) {
            fits = 0;
            continue;
        }
        struct task_figures* out = &page->task[at];
        __builtin_memset(out, 0, sizeof *out);
        figures_of(out, task);
    }
    bpf_iter_task_destroy(&tasks);
    bpf_rcu_read_unlock();
    return fits ? (int)walked : -(int)walked;
}

/* Runs as each thread ends; the one that takes the thread group's live count to 0 ends the
 * process. Threads released before it are in the signal struct already; the leader, when it
 * ended first, waits as a zombie with its own counts still in it. */
SEC("tp_btf/sched_process_exit")
int BPF_PROG(process_exit, struct task_struct* task) {
    if (task->signal->live.counter != 0) return 0;
    struct told_key key = {task->group_leader->start_boottime, (__u32)task->tgid, 0};
    const __u8 once = 1;
    if (bpf_map_update_elem(&told, &key, &once, BPF_NOEXIST) != 0) return 0;
    struct task_figures* out = bpf_ringbuf_reserve(&exits, sizeof *out, 0);
    if (!out) {
        __u32 key = 0;
        __u64* lost = bpf_map_lookup_elem(&lost_ends, &key);
        if (lost) __sync_fetch_and_add(lost, 1);
        return 0;
    }
    __builtin_memset(out, 0, sizeof *out);
    struct task_struct* leader = task->group_leader;
    add_process(out, leader);
    add_thread(out, leader);
    if (leader != task) add_thread(out, task);
    bpf_ringbuf_submit(out, 0);
    return 0;
}
