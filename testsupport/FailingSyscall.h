#pragma once

// Makes one system call fail with a chosen errno for the rest of the calling process, the way a
// failing disk or file system would make it fail, or ends the process at that call, the way a
// kill at the wrong moment would; through a seccomp filter. Meant for a forked child
// (AnswerFromChild): the filter cannot be taken back.

#include "testsupport/ChildAnswer.h"

#include <cstddef>
#include <string>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace portena::testsupport {

// False where this system or architecture takes no filter; the call then works as always.
inline bool FilterSyscall(long number, unsigned action) {
#if defined(__x86_64__)
    constexpr unsigned Architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned Architecture = AUDIT_ARCH_AARCH64;
#else
    static_cast<void>(number);
    static_cast<void>(action);
    return false;
#endif
#if defined(__x86_64__) || defined(__aarch64__)
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#endif
}

inline bool FailSyscall(long number, int errnoValue) {
    return FilterSyscall(number, SECCOMP_RET_ERRNO |
                                     (static_cast<unsigned>(errnoValue) & SECCOMP_RET_DATA));
}

// The process ends with SIGSYS when it makes the call, before the call does anything.
inline bool KillAtSyscall(long number) {
    return FilterSyscall(number, SECCOMP_RET_KILL_PROCESS);
}

// Whether FailSyscall works here, tried in a child of its own.
inline bool CanFailSyscalls() {
    return AnswerFromChild([] {
               return std::string(FailSyscall(SYS_getppid, 1) && ::getppid() == -1 ? "yes" : "no");
           }).Text == "yes";
}

} // namespace portena::testsupport
