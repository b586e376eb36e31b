# zsh -f zsh-complete.zsh FPATH_DIR OUT LINE: what zsh's completion offers for LINE (the
# words after it are completed as typed with Tab) in an interactive zsh in a pty, with
# the completion functions of FPATH_DIR, one a line into OUT, then "done".
zmodload zsh/zpty
zpty completing zsh -f -i
zpty -w completing "fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D; PROMPT='> '"
# Every name a completion function adds is also written to OUT.
zpty -w completing "compadd() { local -a _added; builtin compadd -O _added \"\$@\"; print -rl -- \$_added >> ${(q)2}; builtin compadd \"\$@\" }"
zpty -w completing "$3"$'\t'
# The line is dropped after the completion, and the shell says it is done.
zpty -w completing $'\C-u'"print done >> ${(q)2}"
for i in {1..100}; do
  [[ -f $2 ]] && grep -qx done $2 && break
  sleep 0.1
done
zpty -d completing
