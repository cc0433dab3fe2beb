# bash completion for zarn: its commands, their options, and the applications for --app.
_zarn() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  }
  local commands="apps find import export print reorganize check"
  local options="--mono --reorganize --keys --check --help --version --show-form --show-help --show-codes"
  if [[ $cword -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$commands $options" -- "$cur"))
    return
  fi
  case $prev in
    --app)
      # The names zarn apps lists (with their drive when they have one).
      COMPREPLY=($(compgen -W "$(zarn apps 2>/dev/null | awk -F'\t' '$4 != "" {print $3}')" -- "$cur"))
      return ;;
    --check|check|-o|--output|import|--strict)
      COMPREPLY=($(compgen -f -- "$cur"))
      return ;;
    --where|--from|--to|--text|--lines|--show-form|--show-help)
      return ;;
  esac
  case ${words[1]} in
    apps) COMPREPLY=($(compgen -W "--help" -- "$cur")) ;;
    find) COMPREPLY=($(compgen -W "--app --where --from --to --text --json --help" -- "$cur")) ;;
    import) COMPREPLY=($(compgen -W "--app --strict --help" -- "$cur") $(compgen -f -- "$cur")) ;;
    export) COMPREPLY=($(compgen -W "--app --collection --current --where --from --to --text --no-headers --backslash-lines --include --lines --plain -o --output --help" -- "$cur")) ;;
    print) COMPREPLY=($(compgen -W "--app --collection --current --where --from --to --text -o --output --help" -- "$cur")) ;;
    reorganize) COMPREPLY=($(compgen -W "--app --yes --help" -- "$cur")) ;;
    check) COMPREPLY=($(compgen -f -- "$cur")) ;;
    *) COMPREPLY=($(compgen -W "$options" -- "$cur")) ;;
  esac
}
complete -F _zarn zarn
