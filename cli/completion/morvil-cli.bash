# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# bash completion for morvil-cli. Commands and options are read from the
# program's own help, so that the completion never lags behind it; only the
# kind of file each command takes is known here.

_morvil_cli_commands() {
  "$1" --help 2>/dev/null | sed -n '/^Commandes/,/^$/s/^  \([a-z0-9][a-z0-9]*\).*/\1/p' |
    awk '!seen[$0]++'
}

_morvil_cli_options() {
  "$1" "$2" --help 2>/dev/null | grep -oE '(^|[[ |])--?[a-zA-Z][a-zA-Z0-9-]*' |
    sed 's/^[[ |]//' | sort -u
}

# The extensions of the files a command reads, as a glob pattern in any
# case: files copied from DOS and Windows come as Clients.Dan as often as
# CLIENTS.DAN.
_morvil_cli_pattern() {
  case $1 in
    dan2*) echo '[dD][aA][nN]' ;;
    dbf2*) echo '@([dD][bB][fF]|[cC][sS][vV])' ;;
    fields) echo '@([dD][bB][fF]|[cC][sS][vV])' ;;
    vcf2dan) echo '@([vV][cC][fF]|[vV][cC][aA][rR][dD])' ;;
    csv2dan) echo '@([cC][sS][vV])' ;;
    *) echo '' ;;
  esac
}

# "-" is a stream: standard output after -o for the vCard and CSV outputs,
# standard input as the source of the commands that read a stream.
_morvil_cli_writes_text() {
  case $1 in
    dan2vcf | dan2csv | dbf2vcf | dbf2csv) return 0 ;;
  esac
  return 1
}

_morvil_cli_reads_input() {
  case $1 in
    vcf2dan | csv2dan | info | fields | montrer | show) return 0 ;;
  esac
  return 1
}

_morvil_cli() {
  local cur prev words cword
  _init_completion || return
  local program=${words[0]}
  local command=""
  local i
  for ((i = 1; i < cword; i++)); do
    if [[ ${words[i]} != -* ]]; then
      command=${words[i]}
      break
    fi
  done

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$(_morvil_cli_commands "$program")" -- "$cur"))
    fi
    return
  fi

  case $prev in
    --settings)
      _filedir ini
      return
      ;;
    -o | --sortie | --output)
      _filedir
      if _morvil_cli_writes_text "$command" && [[ -z $cur || $cur == - ]]; then
        COMPREPLY+=(-)
      fi
      return
      ;;
    --oem)
      COMPREPLY=($(compgen -W '850 437' -- "$cur"))
      return
      ;;
    --page-source | --source-page)
      COMPREPLY=($(compgen -W '850 437 1252 utf-8 latin-1 1250 1251' -- "$cur"))
      return
      ;;
    --separateur | --separator)
      COMPREPLY=($(compgen -W "', ' ';' tab" -- "$cur"))
      return
      ;;
    --transfert | --transfer)
      COMPREPLY=($(compgen -W "$(_morvil_cli_commands "$program" | grep -E '^[a-z]+2[a-z]+$')" -- "$cur"))
      return
      ;;
    -n)
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    local stream=""
    _morvil_cli_reads_input "$command" && stream="-"
    COMPREPLY=($(compgen -W "--help $stream $(_morvil_cli_options "$program" "$command")" -- "$cur"))
    return
  fi
  local pattern
  pattern=$(_morvil_cli_pattern "$command")
  if [[ -n $pattern ]]; then
    _filedir "$pattern"
  else
    _filedir
  fi
}
complete -F _morvil_cli morvil-cli
